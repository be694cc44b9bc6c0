import { describe, expect, it } from 'vitest';
import { FileWhitelist, getFileExtension, getHubLinkType, looksLikeFolder, validateHubLink } from './fileValidation';

const VALID = { valid: true, error: null };
const BLOCKED_EXE = {
  valid: false,
  error: "File type '.exe' is blocked for security reasons. Executable files and scripts cannot be linked.",
};
const UNSUPPORTED_PSD = {
  valid: false,
  error:
    "File type '.psd' is not supported. Allowed: Documents (pdf, docx, xlsx, pptx, txt, md), " +
    'Images (jpg, jpeg, png, gif, bmp), CAD/Design (skp, dwg, dxf, ordx, cvj)',
};
const REQUIRED = { valid: false, error: 'URL/path is required' };

describe('validateHubLink', () => {
  it.each([
    ['empty', '', REQUIRED],
    ['missing', undefined, REQUIRED],
    ['three blanks', '   ', REQUIRED],
    ['web address in capitals after blanks', '  HTTPS://example.com/setup.exe', VALID],
    ['http address', 'http://example.com/a.zip?x=1', VALID],
    ['folder without a full stop', '/home/ann/Jobs/Smith', VALID],
    ['folder with a trailing backslash', 'C:\\Jobs\\Rev 2.0\\', VALID],
    ['folder with a trailing slash after blanks', '/jobs/v1.2/  ', VALID],
    ['pdf in capitals', '/jobs/plan.PDF', VALID],
    ['link file', '/jobs/site.url', VALID],
    ['trailing full stop', '/jobs/plan.', VALID],
    ['extension hidden by the query', '/jobs/setup.exe?.pdf', BLOCKED_EXE],
    ['blocked program', '/jobs/tool.EXE', BLOCKED_EXE],
    ['blocked archive', '  /jobs/old.tar.gz  ', {
      valid: false,
      error: "File type '.gz' is blocked for security reasons. Executable files and scripts cannot be linked.",
    }],
    ['unsupported type', '/jobs/photo.psd', UNSUPPORTED_PSD],
    ['folder named like a version', '/jobs/Rev 2.0', {
      valid: false,
      error: UNSUPPORTED_PSD.error.replace("'.psd'", "'.0'"),
    }],
  ])('%s', (_, url, expected) => {
    expect(validateHubLink(url)).toEqual(expected);
  });
});

describe('link classification', () => {
  it.each([
    ['', 'unknown'],
    [null, 'unknown'],
    ['  https://example.com', 'url'],
    ['ftp://example.com/plan.pdf', 'file'],
    ['/jobs/Rev 2.0', 'file'],
    ['C:\\jobs\\Rev 2.0\\', 'folder'],
    ['C:\\jobs\\plans', 'folder'],
    ['plans', 'folder'],
  ])('getHubLinkType(%j) is %s', (url, type) => {
    expect(getHubLinkType(url)).toBe(type);
  });

  it.each([
    ['/jobs/plan.PDF#page=2', 'pdf'],
    ['https://example.com/a.b/c?x=y.z', 'b/c'],
    ['/jobs/plan.', ''],
    ['/jobs/plan', null],
    ['', null],
  ])('getFileExtension(%j) is %j', (path, extension) => {
    expect(getFileExtension(path)).toBe(extension);
  });

  it('looksLikeFolder ignores surrounding blanks', () => {
    expect(looksLikeFolder('  /jobs/a.b/c  ')).toBe(true);
    expect(looksLikeFolder('')).toBe(false);
  });
});

describe('FileWhitelist', () => {
  it('normalises case and one leading full stop', () => {
    expect(FileWhitelist.isAllowed('.PDF')).toBe(true);
    expect(FileWhitelist.isBlocked('EXE')).toBe(true);
    expect(FileWhitelist.isBlocked('..exe')).toBe(false);
    expect(FileWhitelist.isAllowed('exe')).toBe(false);
  });

  it('lists the 18 allowed extensions in group order, as a new array each time', () => {
    const all = FileWhitelist.getAllAllowed();
    expect(all).toHaveLength(18);
    expect(all.slice(0, 2)).toEqual(['pdf', 'docx']);
    expect(all.slice(-2)).toEqual(['url', 'webloc']);
    all.push('exe');
    expect(FileWhitelist.isAllowed('exe')).toBe(false);
  });
});
