/*
 * Supplies the texts that the page maker draws and that readings are compared with. A story's
 * title and paragraphs go separately to the drawing code, which splits them into words at spaces
 * and builds the expected text with one paragraph a line. The wording matters to the tests:
 * hyphenated words can break at their own hyphens, while words with a typographic apostrophe are
 * kept whole. Changing a sentence therefore moves line breaks and changes which words are cut.
 */
#pragma once
// French reading texts written for these tests: a title and paragraphs, with
// the punctuation of French books (« », ’, …, a space before ; : ! ?) and
// compound words (arc-en-ciel, peut-être).

#include <QStringList>

namespace orvane::pages {

// Plain text without layout. Fonts, columns, page number and running head come from PageStyle, so
// one story can be drawn in many ways.
struct Story {
    QString title;
    // Each entry is one paragraph and holds no line break of its own, since a break in the
    // expected text marks the start of the next paragraph. A page shows only paragraphs that fit
    // whole, so a long entry may be left out where a short one would still be drawn.
    QStringList paragraphs;
};

// Being inline, the function can be defined in a header that several source files include. It
// returns a new list on each call, so a reference from stories().at(0) is good only within the
// same expression, as when it is passed straight to drawPage. Copy the story to keep it longer.
inline QList<Story> stories() {
    // Callers pick a story by its index: the screenshot tool takes 0, and the form test takes 2
    // and checks its title. New stories therefore belong at the end. Within a paragraph the
    // compiler joins the adjacent literals with nothing between them, so each piece but the last
    // ends in a space; without it, two words would run together.
    return {
        {QStringLiteral("Le jardin de Mathilde"),
         {QStringLiteral(
              "Au bout du village, derrière la vieille école, se cachait un jardin que personne "
              "ne regardait plus. Mathilde y entrait chaque matin avant la classe ; elle poussait "
              "la petite porte verte, qui grinçait toujours un peu, et elle écoutait."),
          QStringLiteral(
              "« Bonjour, les poireaux ! » disait-elle en riant. Les oiseaux lui répondaient du "
              "haut des cerisiers, et le chat du boulanger s’étirait sur le muret de pierres "
              "chaudes. Parfois, après la pluie, un arc-en-ciel se posait au-dessus des "
              "groseilliers, et la fillette restait immobile, émerveillée…"),
          QStringLiteral(
              "Un jour, elle trouva dans l’herbe une clé rouillée, longue comme sa main. À quoi "
              "pouvait-elle bien servir ? Mathilde chercha longtemps : sous les pots de fleurs, "
              "derrière la cabane, au fond du puits asséché. Elle ne trouva rien, mais elle "
              "garda la clé dans la poche de son tablier."),
          QStringLiteral(
              "Le soir, sa grand-mère lui raconta que le jardin appartenait autrefois à un "
              "horloger très savant, qui fabriquait des automates pour les enfants du pays. "
              "« Peut-être que ta clé ouvre l’une de ses boîtes à musique », murmura-t-elle en "
              "éteignant la lampe."),
          QStringLiteral(
              "Mathilde s’endormit en imaginant des danseuses minuscules, des oiseaux mécaniques "
              "et des carrosses dorés qui tournaient lentement dans la lumière du matin.")}},
        {QStringLiteral("La tempête sur le port"),
         {QStringLiteral(
              "Depuis trois jours, le vent soufflait si fort que les bateaux restaient attachés "
              "au quai. Les pêcheurs réparaient leurs filets à l’abri des hangars, et les "
              "enfants regardaient les vagues énormes qui se brisaient contre la jetée."),
          QStringLiteral(
              "Théo avait promis à son père de ne pas s’approcher de l’eau. Pourtant, quand il "
              "aperçut une petite barque qui dérivait vers les rochers, il oublia sa promesse : "
              "il courut jusqu’au bout du ponton en criant à tue-tête."),
          QStringLiteral(
              "« Attention ! Il y a quelqu’un dans la barque ! » Un vieux marin l’entendit. Il "
              "lança une corde avec une adresse étonnante, et la barque s’arrêta juste avant "
              "les rochers. À l’intérieur, un chien trempé tremblait de peur."),
          QStringLiteral(
              "Tout le monde applaudit. Le chien, qui s’appelait Biscuit, ne quitta plus Théo "
              "de la journée ; il le suivit jusqu’à la maison, jusqu’à la cuisine, et même "
              "jusque sous la table, où il attendit patiemment les miettes du goûter."),
          QStringLiteral(
              "Le lendemain, la tempête était passée. Le ciel était bleu, la mer était calme, "
              "et le propriétaire du chien vint le chercher en remerciant chaleureusement le "
              "garçon courageux.")}},
        {QStringLiteral("Le voyage des hirondelles"),
         {QStringLiteral(
              "Chaque automne, les hirondelles se rassemblent sur les fils électriques. Elles "
              "bavardent, s’agitent, se poussent un peu, puis un matin, toutes ensemble, elles "
              "s’envolent vers le sud. Où vont-elles donc ? Elles traversent la mer et le "
              "désert pour passer l’hiver en Afrique, là où les insectes sont nombreux."),
          QStringLiteral(
              "Le voyage est long et dangereux : il dure plusieurs semaines. Les oiseaux "
              "volent le jour, se reposent la nuit et se nourrissent en chemin. Certains ne "
              "reviendront pas ; mais au printemps, la plupart retrouvent exactement la grange "
              "où ils sont nés, parfois même le nid qu’ils avaient quitté."),
          QStringLiteral(
              "Comment font-elles pour ne pas se perdre ? Les savants pensent qu’elles se "
              "guident grâce au soleil, aux étoiles et peut-être au champ magnétique de la "
              "Terre. C’est encore un mystère que les chercheurs essaient de comprendre."),
          QStringLiteral(
              "Quand tu verras les premières hirondelles revenir, tu sauras que les beaux jours "
              "approchent : « Une hirondelle ne fait pas le printemps », dit le proverbe, mais "
              "dix hirondelles, c’est déjà une bonne nouvelle !")}},
    };
}

} // namespace orvane::pages
