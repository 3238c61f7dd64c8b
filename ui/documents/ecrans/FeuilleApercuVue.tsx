// Draws one preview sheet (the model of ui/documents/apercu.ts) at its natural size; the viewer scales it.
import { COULEURS, STYLE_APERCU as S, type CelluleApercu, type FeuilleApercu } from '../index';
import { estValeurInsecable, morceauxCellule } from '../coupureCellules';

function styleCellule(c: CelluleApercu) {
  return { textAlign: c.h, verticalAlign: c.v, padding: c.padding };
}

export function FeuilleApercuVue({ feuille: f }: { feuille: FeuilleApercu }) {
  const o = f.orientation;
  const bleu = COULEURS.bleu;
  return (
    <div
      class="velkor-feuille-a4"
      style={{
        width: `${f.largeur}px`,
        minHeight: `${f.hauteurMin}px`,
        padding: `${S.padding.haut}px ${S.padding.cotes}px ${S.padding.bas}px`,
        boxShadow: S.ombre,
        fontFamily: S.police,
      }}
    >
      <div
        class="velkor-feuille-bandeau"
        style={{
          height: `${S.bandeau.hauteur}px`,
          margin: `-${S.padding.haut}px -${S.padding.cotes}px ${S.bandeau.dessous}px`,
          background: `linear-gradient(90deg, ${bleu} 0 74%, ${COULEURS.or} 74% 100%)`,
        }}
      />
      <div
        class="velkor-feuille-entete"
        style={{
          gridTemplateColumns: S.entete.colonnes,
          gap: `${S.entete.ecart}px`,
          borderBottom: `${S.entete.filet}px solid ${bleu}`,
          paddingBottom: `${S.entete.paddingBas}px`,
          marginBottom: `${S.entete.avantTitre}px`,
        }}
      >
        <div>
          <div style={{ fontWeight: S.organisme.graisse, fontSize: `${S.organisme.taille}px`, color: bleu }}>{f.organisme}</div>
          {f.niveaux.map((n, i) => (
            <div key={i} style={{ fontWeight: S.niveau.graisse, fontSize: `${S.niveau.taille}px`, color: S.niveau.couleur }}>
              {n}
            </div>
          ))}
        </div>
        <div class="velkor-feuille-logo">
          {f.logo && <img src={f.logo} alt="Logo" style={{ maxHeight: `${S.logo.hauteurMax}px`, maxWidth: `${S.logo.largeurMax}px` }} />}
        </div>
        <div style={{ textAlign: 'right', fontSize: `${S.droite.taille}px`, color: S.droite.couleur, lineHeight: S.droite.interligne }}>
          {f.lignesDroite.map((l, i) => (
            <div key={i}>{l}</div>
          ))}
        </div>
      </div>
      <h3
        class="velkor-feuille-titre"
        style={{
          color: bleu,
          fontSize: `${S.titre.taille[o]}px`,
          letterSpacing: S.titre.espacement,
          margin: `${S.titre.dessus}px 0 ${S.titre.dessous}px`,
        }}
      >
        {f.titre}
      </h3>
      <p
        style={{
          textAlign: 'center',
          fontSize: `${S.sousTitre.taille}px`,
          color: S.sousTitre.couleur,
          margin: `0 0 ${S.sousTitre.dessous}px`,
        }}
      >
        {f.sousTitre}
      </p>
      <table class="velkor-feuille-table" style={{ border: S.tableau.cadre, fontSize: `${S.tableau.taille[o]}px` }}>
        <thead>
          <tr>
            {f.entetes.map((c, i) => (
              <th
                key={i}
                class={classeCellule(c.texte)}
                style={{
                  ...styleCellule(c),
                  background: bleu,
                  color: '#FFFFFF',
                  fontSize: `${S.tableau.entete.taille}px`,
                  border: S.tableau.entete.bordure,
                }}
              >
                <TexteCellule texte={c.texte} />
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {f.lignes.map((l, r) => (
            <tr key={r} style={{ background: l.zebre ? S.tableau.zebre : undefined }}>
              {l.cellules.map((c, i) => (
                <td
                  key={i}
                  class={classeCellule(c.texte)}
                  style={{
                    ...styleCellule(c),
                    border: S.tableau.bordure,
                    fontWeight: c.libelle ? 700 : undefined,
                    background: c.libelle ? S.tableau.libelleFond : undefined,
                  }}
                >
                  <TexteCellule texte={c.texte} />
                </td>
              ))}
            </tr>
          ))}
        </tbody>
        {f.totaux && (
          <tfoot>
            <tr style={{ background: S.tableau.totaux.fond, borderTop: S.tableau.totaux.filet }}>
              {f.totaux.map((c, i) => (
                <td
                  key={i}
                  class={classeCellule(c.texte)}
                  style={{
                    textAlign: c.h,
                    fontWeight: S.tableau.totaux.graisse,
                    color: bleu,
                    border: S.tableau.bordure,
                    borderTop: S.tableau.totaux.filet,
                    padding: '10px 12px',
                  }}
                >
                  <TexteCellule texte={c.texte} />
                </td>
              ))}
            </tr>
          </tfoot>
        )}
      </table>
      {f.signature && <BlocSignature s={f.signature} />}
      <div class="velkor-feuille-bas" style={{ paddingTop: `${S.pied.dessus}px` }}>
        <div
          class="velkor-feuille-pied"
          style={{ borderTop: S.pied.filet, paddingTop: `${S.pied.padding}px`, fontSize: `${S.pied.taille}px`, color: S.pied.couleur }}
        >
          <span>{f.piedGauche}</span>
          <strong>{f.piedDroite}</strong>
        </div>
      </div>
    </div>
  );
}

function BlocSignature({ s }: { s: NonNullable<FeuilleApercu['signature']> }) {
  const g = S.signature;
  const images = s.signature || s.cachet;
  return (
    <div class="velkor-feuille-signature-rangee" style={{ marginTop: `${g.dessus}px` }}>
      <div
        class="velkor-feuille-signature"
        style={{ width: `${g.largeur}px`, padding: g.padding, border: g.bordure, borderRadius: `${g.rayon}px`, background: g.fond }}
      >
        <div style={{ fontSize: `${g.faitA.taille}px`, color: g.faitA.couleur }}>{s.faitA}</div>
        <div style={{ fontWeight: g.fonction.graisse, fontSize: `${g.fonction.taille}px`, marginTop: `${g.fonction.dessus}px` }}>
          {s.fonction}
        </div>
        {images ? (
          <>
            <div class="velkor-feuille-visuels" style={{ gap: `${g.visuels.ecart}px`, margin: `${g.visuels.marge}px 0` }}>
              {s.signature && (
                <img
                  src={s.signature}
                  alt="Signature"
                  style={{ maxHeight: `${g.visuels.signature.hauteurMax}px`, maxWidth: `${g.visuels.signature.largeurMax}px` }}
                />
              )}
              {s.cachet && (
                <img
                  src={s.cachet}
                  alt="Cachet"
                  style={{ maxHeight: `${g.visuels.cachet.hauteurMax}px`, maxWidth: `${g.visuels.cachet.largeurMax}px` }}
                />
              )}
            </div>
            <div style={{ fontSize: `${g.importee.taille}px`, fontStyle: 'italic', color: g.importee.couleur }}>{s.mention}</div>
          </>
        ) : (
          <div
            style={{
              fontSize: `${g.manuscrit.taille}px`,
              color: g.manuscrit.couleur,
              margin: `${g.manuscrit.dessus}px 0 ${g.manuscrit.dessous}px`,
            }}
          >
            {s.mention}
          </div>
        )}
        {s.signataire && (
          <div style={{ fontWeight: g.signataire.graisse, fontSize: `${g.signataire.taille}px`, color: COULEURS.bleu }}>{s.signataire}</div>
        )}
      </div>
    </div>
  );
}

/** Amounts and dates stay on one line; other texts break between words. */
function classeCellule(texte: string): string | undefined {
  return estValeurInsecable(texte) ? 'velkor-insecable' : undefined;
}

/** A cell's text, its over-long words (addresses, links) allowed to break anywhere. */
function TexteCellule({ texte }: { texte: string }) {
  if (estValeurInsecable(texte)) return <>{texte}</>;
  return (
    <>
      {morceauxCellule(texte).map((m, i) =>
        m.long ? (
          <span key={i} class="velkor-mot-long">
            {m.texte}
          </span>
        ) : (
          m.texte
        ),
      )}
    </>
  );
}
