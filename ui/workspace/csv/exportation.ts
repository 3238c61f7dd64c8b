// CSV export: the records the list shows, in its order, saved through the documents' save routine.
import type { DefinitionModule } from '../../catalogue';
import { encoderBase64, enregistrerFichier } from '../../documents';
import { TYPE_MEDIA_CSV } from './dialecte';
import { ecrireCsv, nomFichierCsv } from './ecriture';
import type { ValeursChamps } from '../../catalogue';
import type { EnvironnementSortie } from '../../commun/environnement';

export interface ResultatExport {
  succes: boolean;
  message: string;
}

/** Saves the file (never opened after); null when there is nothing to write. */
export async function exporterCsv(
  module: DefinitionModule,
  affiches: readonly ValeursChamps[],
  env?: EnvironnementSortie,
  maintenant: Date = new Date(),
): Promise<ResultatExport | null> {
  if (affiches.length === 0) return null;
  const contenu = encoderBase64(new TextEncoder().encode(ecrireCsv(module, affiches)));
  const r = await enregistrerFichier(nomFichierCsv(module.id, maintenant), TYPE_MEDIA_CSV, contenu, false, env);
  return { succes: r.succes, message: r.succes ? `${affiches.length} ligne(s) CSV exportée(s). ${r.message}` : r.message };
}
