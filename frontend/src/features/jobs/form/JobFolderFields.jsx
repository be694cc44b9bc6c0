import { useEffect, useState } from 'react';
import { backendService } from '../../../services/backendService';
import Field from '../../../components/Shared/Field';
import { generateJobNameFromFile } from '../dateCalculations';
import Options from '../Options';
import { lastJobFolder, rememberJobFolder } from './lastJobFolder';

// The allowed files of the job folder, listed again whenever the folder changes; a folder that
// is gone or cannot be listed offers none.
function useAllowedFiles(folder) {
  const [files, setFiles] = useState([]);
  useEffect(() => {
    if (!folder) {
      setFiles([]);
      return undefined;
    }
    let current = true;
    (async () => {
      let listed = [];
      try {
        if (await backendService.checkFolderExists(folder)) {
          listed = await backendService.getWhitelistedFiles(folder);
        } else {
          console.warn('Job folder does not exist:', folder);
        }
      } catch {
        listed = [];
      }
      if (current) setFiles(listed ?? []);
    })();
    return () => {
      current = false;
    };
  }, [folder]);
  return files;
}

// The job folder and the project file chosen from it. Choosing a file in add mode proposes a
// job name, but only while the name is still empty at that moment, so a typed name stays.
export default function JobFolderFields({ mode, folder, fileName, setFields }) {
  const files = useAllowedFiles(folder);

  const browseJobFolder = async () => {
    try {
      const picked = await backendService.browseJobFolder(lastJobFolder());
      if (!picked) return;
      rememberJobFolder(picked);
      setFields({ job_folder: picked, cvj_filename: '' });
    } catch (error) {
      window.alert(`Error selecting folder: ${error}`);
    }
  };

  const handleFileChange = (event) => {
    const chosen = event.target.value;
    setFields((data) => {
      const proposeName = mode === 'add' && chosen !== '' && !data.job_name;
      return { cvj_filename: chosen, ...(proposeName && { job_name: generateJobNameFromFile(chosen) }) };
    });
  };

  const fileListPrompt = !folder
    ? 'Select job folder first...'
    : files.length === 0
      ? 'No safe files found in folder...'
      : 'Select file...';

  return (
    <>
      <Field id="job-job_folder" label="Job Folder (optional)">
        <div className="input-group">
          <input
            id="job-job_folder"
            type="text"
            className="form-control"
            readOnly
            value={folder}
            placeholder="Browse for project folder (optional)..."
          />
          <button
            type="button"
            className="btn btn-outline-secondary"
            onClick={browseJobFolder}
            autoFocus={mode === 'add'}
          >
            <i className="bi bi-folder2-open me-1"></i>
            Browse...
          </button>
          {folder && (
            <button
              type="button"
              className="btn btn-outline-danger"
              aria-label="Clear job folder"
              onClick={() => setFields({ job_folder: '', cvj_filename: '' })}
            >
              <i className="bi bi-x-lg"></i>
            </button>
          )}
        </div>
        <div className="form-text">
          Select a project folder if your job has associated files. Leave blank for file-less projects
          (planning, consulting, etc.)
        </div>
      </Field>

      <Field id="job-cvj_filename" label="Project File">
        <select
          id="job-cvj_filename"
          className="form-select"
          value={fileName ?? ''}
          onChange={handleFileChange}
          disabled={!folder}
        >
          <option value="">{fileListPrompt}</option>
          <Options choices={files.map((file) => [file, file])} />
        </select>
        <div className="form-text">
          Select any safe file type (.cvj, .ordx, .pdf, .docx, .jpg, etc.). Selecting a file will
          auto-populate the Job Name field.
        </div>
      </Field>
    </>
  );
}
