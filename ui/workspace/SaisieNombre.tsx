import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { texteSaisieGroupee, lireSaisieNumerique, type TypeChamp } from '../catalogue';

/**
 * An integer or amount input: grouped by three while it does not have the focus, parsed on every
 * keystroke. A lone "-" stays visible while typing so that a negative number can be entered;
 * the value it stands for is still empty. Taking the focus (Tab or click) selects the whole value,
 * so that typing replaces it instead of appending to it.
 */
export function SaisieNombre(props: {
  id: string;
  type: TypeChamp;
  valeur: unknown;
  placeholder: string;
  compact: boolean;
  invalide: boolean;
  decritPar?: string;
  onChange: (valeur: number | '') => void;
}) {
  const [focus, setFocus] = useState(false);
  const [signeSeul, setSigneSeul] = useState(false);
  const champ = useRef<HTMLInputElement>(null);
  // A click that gives the focus would put a caret on its release: that release keeps the selection.
  const clicEnCours = useRef(false);
  const selectionAPreserver = useRef(false);
  const affichage = (valeur: unknown, enSaisie: boolean, signe: boolean) =>
    enSaisie && signe && valeur === '' ? '-' : texteSaisieGroupee(valeur, props.type, enSaisie);

  // The raw text replaces the grouped one on focus: select it again once it is rendered.
  useLayoutEffect(() => {
    const el = champ.current;
    if (focus && el && document.activeElement === el) el.select();
  }, [focus]);

  return (
    <input
      ref={champ}
      id={props.id}
      type="text"
      inputMode="numeric"
      autoComplete="off"
      class={'velkor-controle' + (props.compact ? ' velkor-centre' : '')}
      placeholder={props.placeholder}
      aria-invalid={props.invalide || undefined}
      aria-describedby={props.decritPar}
      value={affichage(props.valeur, focus, signeSeul)}
      onFocus={(e) => {
        const el = e.currentTarget;
        el.value = affichage(props.valeur, true, false);
        el.select();
        selectionAPreserver.current = clicEnCours.current;
        setFocus(true);
      }}
      onMouseDown={() => (clicEnCours.current = true)}
      onMouseUp={(e) => {
        if (selectionAPreserver.current) e.preventDefault();
        clicEnCours.current = false;
        selectionAPreserver.current = false;
      }}
      onBlur={() => {
        clicEnCours.current = false;
        selectionAPreserver.current = false;
        setFocus(false);
        setSigneSeul(false);
      }}
      onInput={(e) => {
        const saisi = e.currentTarget.value;
        const valeur = lireSaisieNumerique(saisi);
        const signe = saisi.trim() === '-';
        setSigneSeul(signe);
        // The input shows the parsed value at once, even when it did not change (a typed letter).
        e.currentTarget.value = affichage(valeur, true, signe);
        props.onChange(valeur);
      }}
    />
  );
}
