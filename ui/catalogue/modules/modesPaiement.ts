/** Option list of `mode_paiement`, shared by the orders and the cash book. */
export const MODES_PAIEMENT: readonly string[] = [
  'Espèces',
  'MTN Mobile Money',
  'Airtel Money',
  'Orange Money',
  'Wave',
  'Virement bancaire',
];
