// Typing a form with the keyboard alone: on a screen laid out for typing, Enter in a field moves on to the
// next field that takes input, as Tab does, so a person keeps one hand on the numeric pad.

export function enterAvanca(form: HTMLElement): void {
  form.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Enter' || ev.ctrlKey || ev.altKey || ev.shiftKey || ev.metaKey) return;
    const atual = ev.target;
    if (!(atual instanceof HTMLInputElement || atual instanceof HTMLSelectElement)) return;
    const campos = [...form.querySelectorAll<HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement>('input, select, textarea')].filter(
      (e) => !e.disabled && e.offsetParent !== null,
    );
    const proximo = campos[campos.indexOf(atual) + 1];
    if (!proximo) return;
    ev.preventDefault();
    proximo.focus();
  });
}
