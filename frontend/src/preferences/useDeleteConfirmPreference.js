import { useState } from 'react';

// Browser-storage preference that the jobs list reads before asking to confirm a deletion and
// that the settings screens let the user flip; the text "true" means it does not ask. It lives
// apart from both, so neither screen reaches into the other for it.
const KEY = 'skipDeleteConfirm';

export function deletesNeedConfirm() {
  return localStorage.getItem(KEY) !== 'true';
}

// Returns whether deletions are confirmed and a toggle that flips the stored preference and
// answers whether confirmations were on before the flip.
export default function useDeleteConfirmPreference() {
  const [confirmDeletes, setConfirmDeletes] = useState(deletesNeedConfirm);
  const toggle = () => {
    localStorage.setItem(KEY, confirmDeletes ? 'true' : 'false');
    setConfirmDeletes(!confirmDeletes);
    return confirmDeletes;
  };
  return [confirmDeletes, toggle];
}
