// A six-digit field (a PIN, masked; or an invitation code, shown): numeric keypad, non-digits
// dropped as they are typed.
import { chiffresPin, LONGUEUR_PIN } from './saisiePin';

export interface PropsChampPin {
  id: string;
  valeur: string;
  onChange(pin: string): void;
  placeholder?: string;
  disabled?: boolean;
  autoFocus?: boolean;
  /** Shown as typed (an invitation code) rather than masked (a PIN). */
  visible?: boolean;
  /** Accessible name where no label is tied to the field. */
  libelleAccessible?: string;
}

export function ChampPin(props: PropsChampPin) {
  const commun = {
    id: props.id,
    class: 'velkor-controle',
    inputMode: 'numeric' as const,
    pattern: '[0-9]*',
    'aria-label': props.libelleAccessible,
    maxLength: LONGUEUR_PIN,
    placeholder: props.placeholder,
    value: props.valeur,
    disabled: props.disabled,
    autoFocus: props.autoFocus,
    onInput: (e: { currentTarget: HTMLInputElement }) => {
      const champ = e.currentTarget;
      const pin = chiffresPin(champ.value);
      // The state may not change (a letter typed): the field itself must drop it.
      if (champ.value !== pin) champ.value = pin;
      props.onChange(pin);
    },
  };
  return props.visible ? (
    <input type="text" autoComplete="one-time-code" {...commun} />
  ) : (
    <input type="password" autoComplete="off" {...commun} />
  );
}
