// A masked six-digit PIN field: numeric keypad, non-digits dropped as they are typed.
import { chiffresPin, LONGUEUR_PIN } from './saisiePin';

export interface PropsChampPin {
  id: string;
  valeur: string;
  onChange(pin: string): void;
  placeholder?: string;
  disabled?: boolean;
  autoFocus?: boolean;
}

export function ChampPin(props: PropsChampPin) {
  return (
    <input
      id={props.id}
      class="velkor-controle"
      type="password"
      inputMode="numeric"
      pattern="[0-9]*"
      autoComplete="off"
      maxLength={LONGUEUR_PIN}
      placeholder={props.placeholder}
      value={props.valeur}
      disabled={props.disabled}
      autoFocus={props.autoFocus}
      onInput={(e) => {
        const champ = e.currentTarget;
        const pin = chiffresPin(champ.value);
        // The state may not change (a letter typed): the field itself must drop it.
        if (champ.value !== pin) champ.value = pin;
        props.onChange(pin);
      }}
    />
  );
}
