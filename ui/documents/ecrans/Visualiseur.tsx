// The A4 viewer: a modal dialog over the workspace showing the preview sheets of one
// description, with orientation, zoom, paging and the output actions.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import {
  cadreZoom,
  exporterPdfHorodate,
  feuilleApercu,
  imprimer,
  libellePage,
  libelleZoom,
  nombrePagesApercu,
  partagerPdf,
  statutEnregistrement,
  statutImpression,
  STATUT_PARTAGE,
  type DescriptionDocument,
  type Orientation,
} from '../index';
import {
  ajuster,
  allerPage,
  apresChangementDocument,
  choisirMode,
  etatInitialVisualiseur,
  pageBornee,
  zoomerPas,
  type MesureScene,
} from './etatVisualiseur';
import { FeuilleApercuVue } from './FeuilleApercuVue';
import { SelecteurOrientation } from './SelecteurOrientation';
import { usePiegeFocus } from '../../commun/usePiegeFocus';
import './documents.css';
import type { EnvironnementSortie } from '../../commun/environnement';

export interface PropsVisualiseur {
  description: DescriptionDocument;
  idModule: string;
  /** A choice of orientation in the viewer; the caller stores it and hands in the new description. */
  onOrientation(o: Orientation): void;
  /** The workspace's latest message, shown while no action status is. */
  messageEspace: string | null;
  /** Result of an action, for the workspace's message. */
  onMessage(message: string): void;
  /** "Partager" of a single record: its WhatsApp summary; absent for several records. */
  partageWhatsApp?: () => Promise<string>;
  /** Phone layout: the box fills the window. */
  telephone: boolean;
  onFermer(): void;
  env?: EnvironnementSortie;
}

/** Lets the status line show before a synchronous action (the print dialog) holds the page. */
const prochainAffichage = () => new Promise<void>((ok) => setTimeout(ok, 0));

export function Visualiseur(p: PropsVisualiseur) {
  const d = p.description;
  const [etat, setEtat] = useState(etatInitialVisualiseur);
  const [mesure, setMesure] = useState<MesureScene>({ largeur: 0, hauteur: 0, hauteurFeuille: 0 });
  const [occupe, setOccupe] = useState(false);
  const scene = useRef<HTMLDivElement>(null);
  const boite = useRef<HTMLDivElement>(null);
  usePiegeFocus(boite);
  const feuilleRef = useRef<HTMLDivElement>(null);

  const nombrePages = nombrePagesApercu(d);
  const page = pageBornee(etat.page, nombrePages);
  const feuille = feuilleApercu(d, page);

  // The status line speaks of this document only: the outcome of its own last action, or a
  // workspace message that arrived since it was shown, never an older one about another document.
  const [resultat, setResultat] = useState('');
  const messageAvant = useRef(p.messageEspace);
  const annoncer = (message: string) => {
    setResultat(message);
    p.onMessage(message);
  };

  // A change of orientation or title starts again from page 1, fitted to the width.
  const premier = useRef(true);
  useEffect(() => {
    if (premier.current) {
      premier.current = false;
      return;
    }
    setEtat(apresChangementDocument);
    setResultat('');
    messageAvant.current = p.messageEspace;
  }, [d.orientation, d.titre]);

  // The stage's inner size and the sheet's rendered height, measured after every drawing.
  const mesurer = () => {
    const s = scene.current;
    if (!s) return;
    const suivante = { largeur: s.clientWidth, hauteur: s.clientHeight, hauteurFeuille: feuilleRef.current?.offsetHeight ?? 0 };
    setMesure((m) =>
      m.largeur === suivante.largeur && m.hauteur === suivante.hauteur && m.hauteurFeuille === suivante.hauteurFeuille ? m : suivante,
    );
  };
  useLayoutEffect(mesurer);
  useEffect(() => {
    window.addEventListener('resize', mesurer);
    const observateur = typeof ResizeObserver === 'function' ? new ResizeObserver(() => mesurer()) : null;
    if (scene.current) observateur?.observe(scene.current);
    return () => {
      window.removeEventListener('resize', mesurer);
      observateur?.disconnect();
    };
  }, []);

  useLayoutEffect(() => {
    setEtat((e) => ajuster(e, mesure, d.orientation));
  }, [mesure, page, etat.mode, etat.zoom, d.orientation, etat.pleinEcran]);

  // Escape closes the viewer, as "Retour" and "Fermer" do.
  const fermer = useRef(p.onFermer);
  fermer.current = p.onFermer;
  useEffect(() => {
    const touche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        fermer.current();
      }
    };
    document.addEventListener('keydown', touche);
    return () => document.removeEventListener('keydown', touche);
  }, []);

  const executer = async (statut: string, action: () => Promise<void>) => {
    if (occupe) return;
    setOccupe(true);
    setEtat((e) => ({ ...e, statut }));
    try {
      await prochainAffichage();
      await action();
    } finally {
      setOccupe(false);
    }
  };

  const imprimerApercu = () =>
    executer(statutImpression(d.orientation), async () => {
      const r = await imprimer(d, p.env);
      setEtat((e) => ({ ...e, statut: '' }));
      annoncer(r.message);
    });

  const enregistrer = (ouvrirApres: boolean) =>
    executer(statutEnregistrement(d.orientation), async () => {
      const r = await exporterPdfHorodate(d, p.idModule, ouvrirApres, p.env);
      setEtat((e) => ({ ...e, statut: '' }));
      annoncer(r.message);
    });

  const partager = () => {
    const whatsApp = p.partageWhatsApp;
    if (whatsApp) {
      return executer('', async () => {
        annoncer(await whatsApp());
      });
    }
    return executer(STATUT_PARTAGE, async () => {
      const r = await partagerPdf(d, p.idModule, p.env);
      setEtat((e) => ({ ...e, statut: r.message }));
    });
  };

  const cadre = cadreZoom(d.orientation, etat.zoom, mesure.hauteurFeuille);
  const messageRecent = p.messageEspace && p.messageEspace !== messageAvant.current ? p.messageEspace : '';
  const ligneStatut = etat.statut || resultat || messageRecent;
  const plein = etat.pleinEcran || p.telephone;

  return (
    <div class="velkor-voile velkor-voile-visualiseur">
      <div
        ref={boite}
        tabIndex={-1}
        class={'velkor-visualiseur' + (plein ? ' velkor-visualiseur-plein' : '')}
        role="dialog"
        aria-modal="true"
        aria-label={'Visualiseur PDF A4 : ' + d.titre}
      >
        <div class="velkor-visualiseur-haut">
          <button type="button" class="velkor-bouton velkor-petit" aria-label="Retour à l'écran précédent" onClick={p.onFermer}>
            Retour
          </button>
          <strong class="velkor-coupe" title={d.titre}>
            {d.titre}
          </strong>
          <button type="button" class="velkor-bouton velkor-petit" aria-label="Fermer le visualiseur documentaire" onClick={p.onFermer}>
            Fermer
          </button>
        </div>
        <div class="velkor-visualiseur-zoom">
          <SelecteurOrientation
            type={d.type}
            valeur={d.orientation}
            onChange={p.onOrientation}
            compact
            nom="Orientation A4"
            legende={null}
          />
          <span class="velkor-groupe">
            <button
              type="button"
              class="velkor-bouton velkor-petit"
              aria-label="Zoom arrière"
              title="Zoom arrière"
              onClick={() => setEtat((e) => zoomerPas(e, -1))}
            >
              −
            </button>
            <span class="velkor-zoom-valeur" aria-live="polite">
              {libelleZoom(etat.zoom)}
            </span>
            <button
              type="button"
              class="velkor-bouton velkor-petit"
              aria-label="Zoom avant"
              title="Zoom avant"
              onClick={() => setEtat((e) => zoomerPas(e, 1))}
            >
              +
            </button>
          </span>
          <button
            type="button"
            class={'velkor-bouton velkor-petit' + (etat.mode === 'width' ? ' velkor-actif' : '')}
            aria-pressed={etat.mode === 'width'}
            title="Ajuster à la largeur"
            onClick={() => setEtat((e) => choisirMode(e, 'width'))}
          >
            Largeur
          </button>
          <button
            type="button"
            class={'velkor-bouton velkor-petit' + (etat.mode === 'page' ? ' velkor-actif' : '')}
            aria-pressed={etat.mode === 'page'}
            title="Ajuster à la page entière"
            onClick={() => setEtat((e) => choisirMode(e, 'page'))}
          >
            Page
          </button>
          <button type="button" class="velkor-bouton velkor-petit" onClick={() => setEtat((e) => ({ ...e, pleinEcran: !e.pleinEcran }))}>
            {etat.pleinEcran ? 'Réduire' : 'Plein écran'}
          </button>
          <span class="velkor-groupe">
            <button
              type="button"
              class="velkor-bouton velkor-petit"
              disabled={page === 0}
              onClick={() => setEtat((e) => allerPage({ ...e, page }, -1, nombrePages))}
            >
              Préc.
            </button>
            <span class="velkor-page-valeur">{libellePage(page, nombrePages)}</span>
            <button
              type="button"
              class="velkor-bouton velkor-petit"
              disabled={page >= nombrePages - 1}
              onClick={() => setEtat((e) => allerPage({ ...e, page }, 1, nombrePages))}
            >
              Suiv.
            </button>
          </span>
        </div>
        {/* the page scrolls inside its stage: the keyboard reaches it to scroll it too */}
        <div class="velkor-visualiseur-scene" ref={scene} tabIndex={0} role="region" aria-label={'Page ' + (page + 1) + ' du document'}>
          <div class="velkor-visualiseur-cadre" style={{ width: `${cadre.largeur}px`, height: `${cadre.hauteur}px` }}>
            <div ref={feuilleRef} class="velkor-visualiseur-echelle" style={{ transform: `scale(${etat.zoom})` }}>
              <FeuilleApercuVue feuille={feuille} />
            </div>
          </div>
        </div>
        <div class="velkor-visualiseur-bas">
          {ligneStatut && (
            <p class="velkor-visualiseur-statut" role="status">
              {ligneStatut}
            </p>
          )}
          <div class="velkor-boutons">
            <button type="button" class="velkor-bouton" disabled={occupe} onClick={() => void imprimerApercu()}>
              Imprimer
            </button>
            <button type="button" class="velkor-bouton velkor-primaire" disabled={occupe} onClick={() => void enregistrer(false)}>
              Enregistrer PDF
            </button>
            <button type="button" class="velkor-bouton" disabled={occupe} onClick={() => void partager()}>
              Partager
            </button>
            <button
              type="button"
              class="velkor-bouton"
              disabled={occupe}
              title="Ouvrir dans une application PDF externe (facultatif)"
              onClick={() => void enregistrer(true)}
            >
              Externe
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}
