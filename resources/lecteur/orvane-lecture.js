/* Orvane : lecture a voix haute d'une page, mot par mot.
   Le meme script sert dans Orvane_Lecteur (qui l'injecte dans un monde a
   part, hors de portee des scripts de la page) et dans les pages publiees
   (copie dans FinFichier.html, pour les navigateurs) : une page marquee est
   donc toujours coupee en mots de la meme facon. Il ne charge rien d'ailleurs
   que du dossier de la page. ASCII seulement, sans signe "plus petit" : il
   vit aussi dans un modele en Windows-1252 que les marquages recopient ligne
   a ligne.
   La coupe se fait en un seul passage sur les noeuds de texte, par tranches
   courtes : la page reste vivante pendant la preparation d'un long texte. */
(function () {
"use strict";
if (window.OrvaneMots) {
return;
}
/* La copie de la page, dans Orvane_Lecteur : le lecteur a la sienne, celle-ci
   cache son bouton et s'arrete. */
if (window.orvaneLecteur && !window.orvaneMondeLecteur) {
var hideButton = function () {
var b = document.getElementById("orvane-lecture");
if (b) {
b.hidden = true;
}
};
if (document.readyState === "loading") {
document.addEventListener("DOMContentLoaded", hideButton);
} else {
hideButton();
}
return;
}
var LIT = "orvane-mot-lu";
var ATTR = "data-orvane-mot";
var BLOCKS = /^(BR|P|DIV|TD|TH|TR|TABLE|LI|UL|OL|DL|DT|DD|H[1-6]|HR|BODY|SECTION|ARTICLE|BLOCKQUOTE|PRE|CENTER)$/;
var SKIPPED = /^(SCRIPT|STYLE|NOSCRIPT|TEMPLATE|BUTTON|SELECT|TEXTAREA|HEAD|TITLE|svg)$/;
/* Un mot : lettres et chiffres, avec traits d'union (et les joints que le
   lecteur met apres eux, voir displayStep) et apostrophes. */
var WORD = /[\p{L}\p{N}]+(?:(?:(?:-\u2060?)+|['\u2019])[\p{L}\p{N}]+)*/gu;
var SENTENCE_END = /[.!?;:]/;
/* Espaces avant ; : ! ? et le guillemet fermant, apres le guillemet ouvrant :
   jamais de coupure de ligne la. */
var BEFORE_SIGN = /([^\s])([ \t\r\n]+)(?=[;:!?\u00bb])/g;
var AFTER_QUOTE = /(\u00ab)([ \t\r\n]+)(?=\S)/g;
var NO_BREAK = "\u00a0";
var JOINER = "\u2060"; /* ni largeur ni coupure */
var PREPARATION = "Pr\u00e9paration de la lecture\u2026";
var SLICE_MS = 15;
var cut = null;
var work = null;
var readyCallbacks = [];
var litWord = -1;
var litElements = [];
var onClick = null;
var styleAdded = false;
var cutStart = 0;
var cutDuration = -1;

function readFile(address, encoding) {
try {
var x = new XMLHttpRequest();
x.open("GET", address, false);
if (encoding) {
x.overrideMimeType("text/plain; charset=" + encoding);
}
x.send(null);
if (x.status === 200 || (x.status === 0 && x.responseText)) {
return x.responseText;
}
} catch (e) {
/* page ouverte sans son dossier : rien a lire */
}
return "";
}

/* Le marquage a tirets de la page : la ligne 47 de sa feuille de style dit
   "TIRET" (syllabes) ou "MUET" (lettres muettes). */
function pageMarking() {
var link = document.querySelector("link[rel~='stylesheet'][href$='style.css']");
if (!link) {
return "";
}
var css = readFile(link.href, "windows-1252");
var line = (css.split(/\r\n|\n|\r/)[46] || "").trim();
if (line === "/*TIRET*/") {
return "TIRET";
}
if (line === "/*MUET*/") {
/* Selon la prononciation, une fin muette a plusieurs lettres ("jou-ent") :
   les tirets s'enlevent tous, comme ceux des syllabes. */
return silentLettersByPronunciation() ? "TIRET" : "MUET";
}
return "";
}

/* L'en-tete de la page dit "<!--MUETTES PRONONCIATION-->". */
function silentLettersByPronunciation() {
var it = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
for (var n = it.nextNode(); n; n = it.nextNode()) {
if (n.nodeValue.trim() === "MUETTES PRONONCIATION") {
return true;
}
}
return false;
}

/* Les mots a trait d'union du texte d'origine (titre.txt a cote de la page),
   retrouves sous leur forme sans tirets : les tirets de syllabes ne s'y
   distinguent pas des vrais traits d'union. */
function hyphenatedWords() {
var path = location.pathname;
var found = {};
if (!/\.html?$/i.test(path)) {
return found;
}
var text = readFile(path.replace(/\.html?$/i, ".txt"), "windows-1252");
var m;
WORD.lastIndex = 0;
while ((m = WORD.exec(text)) !== null) {
if (m[0].indexOf("-") !== -1) {
found[m[0].replace(/-/g, "").toLowerCase()] = m[0];
}
}
return found;
}

/* Le mot tel qu'il s'ecrit sans le marquage : "peti--t" se dit "petit". */
function spokenWord(word, marking, hyphenated) {
if (marking === "TIRET") {
var bare = word.replace(/-/g, "");
return (hyphenated && hyphenated[bare.toLowerCase()]) || bare;
}
if (marking === "MUET") {
/* Les lettres muettes ont un tiret (une lettre s b c f g h l p w x z) ou
   deux (mot de la liste) devant la derniere lettre d'un mot ou d'un
   morceau de mot compose. */
return word.replace(/--(?=[^-](?:-|$))/g, "").replace(/-(?=[sbcfghlpwxz](?:-|$))/g, "");
}
return word;
}

function spokenText(text, marking) {
return text.replace(WORD, function (word) {
return spokenWord(word, marking, null);
});
}

function withoutExtension(t) {
return t.replace(/\.html?(?![\p{L}\p{N}])/giu, ".");
}

/* Une page coupee en cours de chargement peut n'avoir ni corps ni racine. */
function root() {
return document.querySelector("td.texte") || document.body || document.documentElement ||
document.createElement("body");
}

function addStyle() {
if (styleAdded) {
return;
}
styleAdded = true;
var s = document.createElement("style");
s.id = "orvane-lecture-style";
s.textContent =
"." + LIT + "{background:#ffe600 !important;color:#000 !important;" +
"outline:3px solid #d40000;outline-offset:1px;border-radius:3px;" +
"box-decoration-break:clone;-webkit-box-decoration-break:clone;" +
"position:relative;z-index:2147483600;}" +
".orvane-mot{cursor:pointer;}" +
/* Les mots eclaires, leurs signes et les arcs des liaisons (un bord sous le
   span, hors de la hauteur du texte) se peignent apres les fonds (voir
   highlightBands). Jamais toutes les balises de couleur : des milliers
   d'elements places rendent la page lente a mettre en page. */
"td.texte .orvane-mot,td.texte .liaison,.orvane-signe{position:relative;}" +
/* Les mots ne se coupent pas en fin de ligne (voir displayStep), sauf un mot
   plus large que toute la ligne. */
"td.texte,body{overflow-wrap:break-word;}" +
(window.orvaneMondeLecteur ? "#orvane-lecture{display:none !important;}" : "") +
"#orvane-lecture{position:fixed;top:8px;right:8px;z-index:2147483601;display:flex;gap:6px;}" +
"#orvane-lecture[hidden]{display:none;}" +
"#orvane-lecture button{font:bold 22px sans-serif;padding:10px 18px;border-radius:12px;" +
"border:2px solid #006060;background:#008080;color:#fff;cursor:pointer;}" +
"#orvane-lecture button:disabled{background:#bbb;border-color:#999;color:#666;cursor:default;}";
var head = document.head || document.documentElement;
if (head) {
byUs(function () {
head.appendChild(s);
});
}
}

/* Le surlignage de la page est un span sur plusieurs lignes. Quand la police
   est plus haute que l'interligne, le fond de chacune de ses lignes
   recouvrirait le bas de la ligne du dessus (queue des virgules, jambages) :
   ce fond devient alors une bande de la hauteur d'une ligne, au bas de
   chaque morceau. Elle commence la ou finit le texte de la ligne du dessus,
   et les bandes se suivent sans jour : la page garde son aspect. Refait si
   la taille change. */
function highlightBands() {
var text = document.querySelector("td.texte");
var backgrounds = text ? text.querySelectorAll("span[style*='background']") : [];
byUs(function () {
for (var k = 0; backgrounds.length > k; k++) {
band(backgrounds[k]);
}
});
}

function band(s) {
if (s.orvaneFond === undefined) {
s.orvaneFond = getComputedStyle(s).backgroundColor;
}
var lineHeight = parseFloat(getComputedStyle(s).lineHeight);
var height = textHeight(s);
var key = lineHeight + "/" + height;
if (s.orvaneBande === key) {
return;
}
s.orvaneBande = key;
var st = s.style;
if (!(height > lineHeight)) {
st.backgroundImage = "";
st.backgroundColor = s.orvaneFond;
return;
}
st.backgroundColor = "transparent";
st.backgroundImage = "linear-gradient(" + s.orvaneFond + "," + s.orvaneFond + ")";
st.backgroundSize = "100% " + lineHeight + "px";
st.backgroundPosition = "0 100%";
st.backgroundRepeat = "no-repeat";
st.webkitBoxDecorationBreak = "clone";
}

/* La hauteur d'une ligne de texte du span, telle que son fond la couvre. */
function textHeight(s) {
var it = document.createTreeWalker(s, NodeFilter.SHOW_TEXT);
for (var n = it.nextNode(); n; n = it.nextNode()) {
var i = n.nodeValue.search(/\S/);
if (i !== -1) {
var r = document.createRange();
r.setStart(n, i);
r.setEnd(n, i + 1);
return r.getBoundingClientRect().height;
}
}
return 0;
}

/* L'arc d'une liaison est le bord bas de son span, de la consonne au debut
   du mot suivant. Coupe par une fin de ligne, il laisserait un trait sous la
   consonne et un autre sous le debut de la ligne suivante : il ne se montre
   que la ou ses deux mots sont sur une meme ligne. Seule sa couleur change
   (rien ne bouge dans la page) ; refait apres chaque coupe, quand la largeur
   ou le zoom change et quand une police arrive. */
function liaisonArcs() {
arcsPlanned = false;
var arcs = document.querySelectorAll("span.liaison");
byUs(function () {
for (var k = 0; arcs.length > k; k++) {
arcShown(arcs[k], oneLine(arcs[k].getClientRects()));
}
});
}

/* Les morceaux d'un element en ligne : sur une meme ligne, ils ont le meme haut. */
function oneLine(rects) {
for (var k = 1; rects.length > k; k++) {
if (Math.abs(rects[k].top - rects[0].top) > 1) {
return false;
}
}
return true;
}

function arcShown(s, shown) {
if (s.orvaneArc === undefined) {
s.orvaneArc = s.style.borderBottomColor;
}
var colour = shown ? s.orvaneArc : "transparent";
if (s.style.borderBottomColor !== colour) {
s.style.borderBottomColor = colour;
}
}

var arcsPlanned = false;
function planArcs() {
if (!arcsPlanned) {
arcsPlanned = true;
if (window.requestAnimationFrame) {
window.requestAnimationFrame(liaisonArcs);
} else {
setTimeout(liaisonArcs, 0);
}
}
}
window.addEventListener("resize", planArcs);
if (document.fonts && document.fonts.addEventListener) {
document.fonts.addEventListener("loadingdone", planArcs);
}

/* --- la coupe en mots, par etapes ----------------------------------------

   Chaque etape avance d'un pas et dit si elle a fini ; advance() les enchaine
   dans le temps donne. Les places sont des positions dans le flux : le texte
   de tous les noeuds de texte, dans l'ordre, avec un saut de ligne pour
   chaque bloc (un mot coupe par des balises de couleur reste un seul mot). */

function newWork() {
addStyle();
var r = root();
var marking = pageMarking();
cutRound += 1;
return {
zone: documentArea(),
racine: r,
dansTexte: r !== document.body,
marquage: marking,
traitsUnion: marking === "TIRET" ? hyphenatedWords() : null,
/* Des tirets de syllabes, non ceux d'une fin muette ("jou-ent") :
   seuls ceux-la font les syllabes de la page. */
syllableDashes: marking === "TIRET" && !silentLettersByPronunciation(),
etape: 0,
/* parcours */
n: r,
sortie: false,
noeuds: [],
debuts: [],
parts: [],
longueur: 0,
/* affichage */
nouveaux: null,
/* mots */
flux: "",
debutsMots: [],
finsMots: [],
dits: [],
longueurDite: 0,
mots: [],
fin: 0,
k: 0
};
}

/* Le genre d'un element selon son nom, retenu : une page en couleurs a des
   dizaines de milliers de balises du meme nom. 1 : un bloc ; 2 : a sauter ;
   3 : un bloc, a sauter si c'est le bouton de la page ou la legende des sons
   en couleurs (elle nomme des sons : elle n'est pas du texte a lire) ;
   0 : le reste. */
var KINDS = Object.create(null);
function kind(n) {
var name = n.nodeName;
var g = KINDS[name];
if (g === undefined) {
g = BLOCKS.test(name.toUpperCase()) ? 1 : SKIPPED.test(name) ? 2 : 0;
if (/^(DIV|P)$/.test(name.toUpperCase())) {
g = 3;
}
KINDS[name] = g;
}
if (g === 3) {
return n.id === "orvane-lecture" || isLegend(n) ? 2 : 1;
}
return g;
}

/* La legende telle que le marquage l'ecrit : un paragraphe a sa classe et
   son style, fait seulement de sons en couleurs ("[o] o, au, eau", "lettres
   muettes") separes d'espaces. Un autre paragraphe de cette classe se lit. */
var LEGEND_SOUND = /^(\[[^\]\s]+\] .*|lettres muettes)$/;
function isLegend(n) {
if (n.className !== "legende-sons" || n.nodeName.toUpperCase() !== "P" ||
n.getAttribute("style") !== "font-size:80%" || !n.firstChild) {
return false;
}
for (var c = n.firstChild; c; c = c.nextSibling) {
if (c.nodeType === 3 && /^[\s\u00a0]*$/.test(c.nodeValue)) {
continue;
}
if (c.nodeType !== 1 || c.nodeName.toUpperCase() !== "FONT" || c.className !== "son" ||
!c.hasAttribute("color") || c.children.length || !LEGEND_SOUND.test(c.textContent)) {
return false;
}
}
return true;
}

/* --- ce qui est montre -------------------------------------------------

   Seul se lit le texte que la page montre : ni un element sans boite
   (display none), ni un element de taille nulle qui cache ce qui deborde,
   ni un element place hors de la zone que le document fait defiler (a
   gauche ou au-dessus de son origine, ou au-dela de son etendue) ; ni un
   texte invisible (visibility) ou de taille de police nulle. Le texte
   seulement sorti de la vue par le defilement se lit. Chaque element n'est
   regarde qu'une fois par coupe. */
var cutRound = 0;

function documentArea() {
var d = document.scrollingElement || document.documentElement;
return { x: window.scrollX, y: window.scrollY, l: d ? d.scrollWidth : 0, h: d ? d.scrollHeight : 0 };
}

function outside(r, z) {
return r.right + z.x <= 0 || r.bottom + z.y <= 0 || r.left + z.x >= z.l || r.top + z.y >= z.h;
}

function elementShown(n, t) {
if (n.orvaneTour === cutRound) {
return n.orvaneMontre;
}
var cs = getComputedStyle(n);
var shown = cs.display !== "none";
if (shown && (cs.position !== "static" || cs.overflowX !== "visible" ||
cs.overflowY !== "visible" || cs.textIndent.charAt(0) === "-")) {
var r = n.getBoundingClientRect();
var clips = cs.overflowX !== "visible" || cs.overflowY !== "visible";
shown = !(clips && (r.width === 0 || r.height === 0)) &&
!((r.width || r.height) && outside(r, t.zone)) &&
!(cs.textIndent.charAt(0) === "-" && outside(shifted(r, parseFloat(cs.textIndent)), t.zone));
}
n.orvaneTour = cutRound;
n.orvaneMontre = shown;
n.orvaneTexte = shown && cs.visibility === "visible" && parseFloat(cs.fontSize) > 0;
return shown;
}

/* Le texte d'un bloc pousse par un retrait negatif. */
function shifted(r, indent) {
return { left: r.left + indent, right: r.left + indent + r.width, top: r.top, bottom: r.bottom };
}

function textShown(n, t) {
var p = n.parentNode;
if (!p || p.nodeType !== 1) {
return true;
}
elementShown(p, t);
return p.orvaneTexte;
}

function isBlock(n) {
return n.nodeType === 1 && kind(n) === 1;
}

function lineBreak(t) {
if (t.longueur && t.parts[t.parts.length - 1] !== "\n") {
t.parts.push("\n");
t.longueur += 1;
}
}

/* Un noeud de plus du parcours en profondeur de la racine. */
function walkStep(t) {
var n = t.n;
if (!n) {
/* la page a retire ce qu'on parcourait : la coupe sera refaite */
return true;
}
if (!t.sortie) {
if (n.nodeType === 3) {
if (textShown(n, t)) {
var v = n.nodeValue;
t.noeuds.push(n);
t.debuts.push(t.longueur);
t.parts.push(v);
t.longueur += v.length;
}
} else if (n.nodeType === 1 && (n === t.racine || (kind(n) !== 2 && elementShown(n, t)))) {
if (kind(n) === 1) {
lineBreak(t);
}
if (n.firstChild) {
t.n = n.firstChild;
return false;
}
if (n === t.racine) {
return true;
}
}
}
if (n === t.racine) {
return true;
}
if (n.nextSibling) {
t.sortie = false;
t.n = n.nextSibling;
} else {
t.sortie = true;
t.n = n.parentNode;
}
if (t.sortie && isBlock(t.n)) {
lineBreak(t);
}
return false;
}

/* Les espaces qui ne doivent pas couper la ligne : le premier devient
   insecable, les suivants des joints sans largeur. */
function displayed(stream) {
var a = null;
function keepTogether(m, before, spaces, place) {
var start = place + before.length;
if (!a) {
a = stream.split("");
}
a[start] = NO_BREAK;
for (var i = 1; spaces.length > i; i++) {
a[start + i] = JOINER;
}
return m;
}
stream.replace(BEFORE_SIGN, keepTogether);
stream.replace(AFTER_QUOTE, keepTogether);
return a ? a.join("") : stream;
}

function span(className, text) {
var s = document.createElement("span");
s.className = className;
s.textContent = text;
return s;
}

/* Le texte entre les mots ; sur une page de texte, hors des balises de
   couleur, il passe au-dessus des fonds (voir addStyle). */
function between(frag, text, sign) {
if (!text) {
return;
}
frag.appendChild(sign && /\S/.test(text) ? span("orvane-signe", text) :
document.createTextNode(text));
}

/* Le texte tel que la page le montrera : les espaces qui ne doivent pas
   couper la ligne (voir displayed), et un joint apres chaque trait d'union
   suivi d'une lettre, pour qu'un mot ne se coupe pas en fin de ligne ("rou-ge",
   "peti--t", y compris d'une balise de couleur a l'autre). Le flux est
   refait avec ce texte ; les noeuds ne changent qu'a l etape swapStep. */
function displayStep(t) {
var raw = t.parts.join("");
t.parts = null;
var shownText = displayed(raw);
var parts = [];
var end = 0;
var length = 0;
t.nouveaux = new Array(t.noeuds.length);
for (var k = 0; t.noeuds.length > k; k++) {
var d = t.debuts[k];
var f = d + t.noeuds[k].nodeValue.length;
var gap = raw.slice(end, d);
parts.push(gap);
length += gap.length;
var text = shownText.slice(d, f).replace(/-(?=[\p{L}\p{N}-])/gu, "-" + JOINER);
if (text.charAt(text.length - 1) === "-" && /[\p{L}\p{N}]/u.test(shownText.charAt(f))) {
text += JOINER;
}
if (text !== t.noeuds[k].nodeValue) {
t.nouveaux[k] = text;
}
t.debuts[k] = length;
parts.push(text);
length += text.length;
end = f;
}
parts.push(raw.slice(end));
t.flux = parts.join("");
WORD.lastIndex = 0;
return true;
}

/* Un mot de plus : sa place et ce que la voix en dit. */
function wordStep(t) {
var m = WORD.exec(t.flux);
if (m === null) {
t.dits.push(withoutExtension(t.flux.slice(t.fin)).replace(/\s+/g, " ").split(JOINER).join(""));
return true;
}
var written = m[0];
/* la table des matieres montre les noms de fichiers : "Le loup.html" se dit "Le loup" */
if (5 > written.length && /^html?$/i.test(written) && t.flux.charAt(m.index - 1) === ".") {
return false;
}
var gap = t.flux.slice(t.fin, m.index);
if (gap !== " ") {
gap = withoutExtension(gap).replace(/[ \t\u00a0\u2060]+/g, " ");
}
if (gap.indexOf("\n") !== -1) {
/* un retour a la ligne sans ponctuation fait une petite pause */
gap = SENTENCE_END.test(gap) || gap.indexOf(",") !== -1 ? gap.replace(/\n/g, " ") : ", ";
}
if (!gap && t.debutsMots.length) {
gap = " ";
}
t.dits.push(gap);
t.longueurDite += gap.length;
if (written.indexOf(JOINER) !== -1) {
written = written.split(JOINER).join("");
}
var said = spokenWord(written, t.marquage, t.traitsUnion);
t.mots.push([t.longueurDite, said.length]);
t.dits.push(said);
t.longueurDite += said.length;
t.debutsMots.push(m.index);
t.finsMots.push(m.index + m[0].length);
t.fin = m.index + m[0].length;
return false;
}

/* Le texte de la page change d'un coup : la page n'est remise en page
   qu'une fois. */
function swapStep(t) {
byUs(function () {
for (var k = 0; t.noeuds.length > k; k++) {
if (t.nouveaux[k] !== undefined && t.noeuds[k].parentNode) {
t.noeuds[k].nodeValue = t.nouveaux[k];
}
}
});
t.nouveaux = null;
return true;
}

/* --- les mots habilles, a la demande -----------------------------------

   Les mots ne recoivent leur balise (pour l'eclairer, et le clic) qu'au
   moment ou l'on s'en sert, noeud de texte par noeud de texte : preparer un
   long texte ne cree aucun element. Un mot a cheval sur plusieurs noeuds
   (syllabes en couleur) a une balise par morceau. */

/* Le dernier noeud qui commence avant la place p du flux. */
function nodeAt(c, p) {
var low = 0;
var high = c.noeuds.length - 1;
while (high > low) {
var middle = (low + high + 1) >> 1;
if (c.debuts[middle] > p) {
high = middle - 1;
} else {
low = middle;
}
}
return low;
}

/* Le premier mot qui finit apres la place p du flux. */
function wordAfter(c, p) {
var low = 0;
var high = c.finsMots.length;
while (high > low) {
var middle = (low + high) >> 1;
if (p >= c.finsMots[middle]) {
low = middle + 1;
} else {
high = middle;
}
}
return low;
}

function dress(c, k) {
if (k >= c.noeuds.length || 0 > k || c.habilles[k]) {
return;
}
c.habilles[k] = 1;
var n = c.noeuds[k];
var start = c.debuts[k];
var end = start + n.nodeValue.length;
/* un noeud que la page a change entre-temps reste comme il est */
if (!n.parentNode || c.flux.slice(start, end) !== n.nodeValue) {
return;
}
var sign = c.dansTexte && /\S/.test(n.nodeValue) && !n.parentNode.closest("font,.orvane-mot");
var i = wordAfter(c, start);
if (!sign && (i >= c.debutsMots.length || c.debutsMots[i] >= end)) {
return;
}
var frag = document.createDocumentFragment();
var place = start;
while (c.debutsMots.length > i && end > c.debutsMots[i]) {
var a = Math.max(c.debutsMots[i], start);
var b = Math.min(c.finsMots[i], end);
between(frag, c.flux.slice(place, a), sign);
var s = span("orvane-mot", c.flux.slice(a, b));
s.setAttribute(ATTR, String(i));
frag.appendChild(s);
c.elements[i] = (c.elements[i] || []).concat([s]);
place = b;
if (b === end) {
break;
}
i += 1;
}
between(frag, c.flux.slice(place, end), sign);
byUs(function () {
n.parentNode.replaceChild(frag, n);
});
}

/* Les balises du mot i, et celles des lignes autour : leur ponctuation passe
   au-dessus du surlignage (voir addStyle). */
function elementsOf(c, i) {
if (0 > i || i >= c.debutsMots.length) {
return [];
}
var first = nodeAt(c, c.debutsMots[i]);
var last = nodeAt(c, c.finsMots[i] - 1);
for (var k = first - 8; last + 8 >= k; k++) {
dress(c, k);
}
return c.elements[i] || [];
}

function dressAll(c) {
for (var k = 0; c.noeuds.length > k; k++) {
dress(c, k);
}
}

/* Le mot sous un clic qui n'est pas (encore) sur une balise. */
function wordAtPoint(x, y) {
if (!cut || !document.caretRangeFromPoint) {
return -1;
}
var r = document.caretRangeFromPoint(x, y);
var k = r && r.startContainer.nodeType === 3 ? cut.noeuds.indexOf(r.startContainer) : -1;
if (0 > k) {
return -1;
}
var p = cut.debuts[k] + r.startOffset;
var i = wordAfter(cut, p);
return cut.debutsMots.length > i && p >= cut.debutsMots[i] - 1 ? i : -1;
}

var STEPS = [walkStep, displayStep, wordStep, swapStep];

/* Avance la coupe pendant ms millisecondes au plus ; vrai quand elle est finie. */
function advance(ms) {
if (cut) {
return true;
}
if (!work) {
cutStart = performance.now();
work = newWork();
}
var t = work;
var limit = performance.now() + ms;
var count = 0;
while (STEPS.length > t.etape) {
if (STEPS[t.etape](t)) {
t.etape += 1;
}
count += 1;
if (count % 64 === 0 && performance.now() >= limit) {
return false;
}
}
cut = {
texte: t.dits.join(""),
mots: t.mots,
marquage: t.marquage,
syllableDashes: t.syllableDashes,
flux: t.flux,
noeuds: t.noeuds,
debuts: t.debuts,
debutsMots: t.debutsMots,
finsMots: t.finsMots,
dansTexte: t.dansTexte,
habilles: new Uint8Array(t.noeuds.length),
elements: []
};
work = null;
/* apres la mise en page que la coupe vient de demander */
setTimeout(highlightBands, 0);
planArcs();
cutDuration = performance.now() - cutStart;
watch();
var waiting = readyCallbacks;
readyCallbacks = [];
waiting.forEach(function (f) {
f(cut);
});
return true;
}

/* Coupe la page en mots, une seule fois, d'un coup, chaque mot habille. */
function prepare() {
advance(Infinity);
dressAll(cut);
return cut;
}

/* La meme coupe par tranches : la page repond entre deux tranches. */
var sliceChannel = typeof MessageChannel === "function" ? new MessageChannel() : null;
var slicing = false;
function slice() {
slicing = false;
if (!advance(SLICE_MS)) {
later();
}
}
function later() {
if (slicing) {
return;
}
slicing = true;
if (sliceChannel) {
sliceChannel.port2.postMessage(0);
} else {
setTimeout(slice, 0);
}
}
if (sliceChannel) {
sliceChannel.port1.onmessage = slice;
}

/* --- la page qui change apres son chargement -----------------------------

   Quand la page change son texte (hors de nos propres changements), les
   mots sont retrouves, au plus une fois toutes les ECART_MS millisecondes, et
   ceux qui suivent la lecture apprennent ou en est le mot lu. */
var GAP_MS = 200;
var observer = null;
var kept = [];
var lastRecut = -Infinity;
var recutPlanned = false;
var changeCallbacks = [];

/* Nos elements (le bouton de la page, la regle, nos styles) et ce qu'ils contiennent. */
function ours(n) {
var el = n.nodeType === 1 ? n : n.parentElement;
return !!(el && el.closest && el.closest("[id^='orvane-']"));
}

function pageChange(r) {
if (ours(r.target)) {
return false;
}
if (r.type === "characterData") {
return true;
}
if (r.type === "attributes") {
/* ce qui montre ou cache du texte ; pas l'eclairage de nos mots */
return !(r.target.classList && r.target.classList.contains("orvane-mot"));
}
var lists = [r.addedNodes, r.removedNodes];
for (var l = 0; lists.length > l; l++) {
for (var k = 0; lists[l].length > k; k++) {
if (!ours(lists[l][k])) {
return true;
}
}
}
return false;
}

/* Nos changements ne comptent pas ; ceux de la page faits juste avant, si. */
function byUs(f) {
if (!observer) {
f();
return;
}
kept = kept.concat(observer.takeRecords());
f();
observer.takeRecords();
}

function watch() {
if (observer || typeof MutationObserver !== "function" || !document.documentElement) {
return;
}
observer = new MutationObserver(function (list) {
list = kept.concat(list);
kept = [];
if (list.some(pageChange)) {
changed();
}
});
observer.observe(document.documentElement, {
childList: true, characterData: true, subtree: true,
attributes: true, attributeFilter: ["style", "class", "hidden"]
});
}

function changed() {
if (recutPlanned) {
return;
}
recutPlanned = true;
setTimeout(recut, Math.max(0, lastRecut + GAP_MS - performance.now()));
}

/* Le mot qui commence dans l'element el, dans la coupe c ; -1 s'il n'y est plus. */
function findAgain(c, el) {
var k = el && el.firstChild ? c.noeuds.indexOf(el.firstChild) : -1;
if (0 > k) {
return -1;
}
var i = wordAfter(c, c.debuts[k]);
return c.debutsMots.length > i ? i : -1;
}

function recut() {
recutPlanned = false;
lastRecut = performance.now();
if (!cut) {
/* la premiere coupe n'est pas finie : elle repart sur la page nouvelle */
work = null;
later();
return;
}
var old = litElements.length ? litElements[0] : null;
var before = litWord;
cut = null;
launch(function (c) {
var i = findAgain(c, old);
if (0 > i && before >= 0) {
i = Math.min(before, c.mots.length - 1);
}
changeCallbacks.forEach(function (f) {
f(c, i);
});
});
}

function whenReady(f) {
if (cut) {
f(cut);
} else {
readyCallbacks.push(f);
}
}

function launch(f) {
if (f) {
whenReady(f);
}
if (!cut) {
later();
}
}

function clear() {
clearSyllable();
for (var i = 0; litElements.length > i; i++) {
litElements[i].classList.remove(LIT);
}
litElements = [];
litWord = -1;
}

function bringIntoView(el) {
var r = el.getBoundingClientRect();
var h = window.innerHeight || document.documentElement.clientHeight;
var w = window.innerWidth || document.documentElement.clientWidth;
if (h * 0.15 > r.top || r.bottom > h * 0.85 || 0 > r.left || r.right > w) {
el.scrollIntoView({ block: "center", inline: "nearest" });
}
}

/* --- la syllabe dite ----------------------------------------------------

   Dans le mot eclaire, la syllabe que la voix dit a une bande sombre sous
   ses lettres (bleu nuit sur le jaune : contraste 11:1). La bande est posee
   a part, en position absolue, sur les rectangles des lettres : aucune balise
   du texte ne change, ni largeur ni ligne ne bougent. Sur une page en
   syllabes (couleurs ou tirets), l'unite eclairee est la ou les syllabes de
   la page qui couvrent celle qui est dite.
   Les lettres du mot et leurs rectangles sont pris une fois par mot ; pour
   chaque syllabe, la bande (un element par ligne, gardes d'une syllabe a
   l'autre) est seulement deplacee : rien a relire ni a refaire dans la page. */
var SYLLABLE = "orvane-syllabe";
var BAND_STYLE = "position:absolute;pointer-events:none;margin:0;padding:0;" +
"z-index:2147483601;background:#14286e;border-radius:2px;left:0;top:0;display:none;";
var bandPool = [];
var bandsShown = 0;
var wordLetters = null;

function clearSyllable() {
if (!bandsShown) {
return;
}
byUs(function () {
showBands(0);
});
}

/* Montre les n premieres bandes de la reserve, cache les autres. */
function showBands(n) {
for (var k = n; bandsShown > k; k++) {
bandPool[k].className = "";
bandPool[k].style.display = "none";
}
bandsShown = n;
}

function bandElement(k) {
var b = bandPool[k];
if (!b || !b.isConnected) {
b = document.createElement("div");
b.id = "orvane-bande-" + k;
b.style.cssText = BAND_STYLE;
document.body.appendChild(b);
bandPool[k] = b;
}
return b;
}

window.addEventListener("resize", function () {
wordLetters = null;
});

/* Les lettres du mot lu, en place dans la page : noeud, position, et la
   place de chacune dans le mot dit (-1 : un signe du marquage). */
function lettersOf(els, said) {
var out = [];
var j = 0;
els.forEach(function (el, e) {
var it = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
for (var n = it.nextNode(); n; n = it.nextNode()) {
for (var k = 0; n.nodeValue.length > k; k++) {
var same = said.length > j && n.nodeValue.charAt(k) === said.charAt(j);
out.push({ node: n, at: k, said: same ? j : -1, ch: n.nodeValue.charAt(k), el: e });
j += same ? 1 : 0;
}
}
});
return out;
}

/* Le rectangle de chaque lettre, dans la page (non la fenetre) : lus tous
   ensemble, une seule mise en page. */
function measureLetters(letters) {
var r = document.createRange();
var sx = window.scrollX;
var sy = window.scrollY;
letters.forEach(function (l) {
r.setStart(l.node, l.at);
r.setEnd(l.node, l.at + 1);
var q = r.getBoundingClientRect();
l.box = q.width > 0 || q.height > 0
? { left: q.left + sx, right: q.right + sx, top: q.top + sy, bottom: q.bottom + sy }
: null;
});
}

/* Le mot i tel que la page l'ecrit : ses lettres, leurs rectangles et les
   syllabes de la page ; repris tant que le meme mot reste eclaire. */
function lettersOfWord(i) {
if (wordLetters && wordLetters.word === i && wordLetters.els === litElements) {
return wordLetters;
}
var m = cut.mots[i];
var letters = lettersOf(litElements, cut.texte.substr(m[0], m[1]));
measureLetters(letters);
wordLetters = {
word: i, els: litElements, letters: letters,
units: pageUnits(letters, cut.syllableDashes)
};
return wordLetters;
}

/* Les rectangles des lettres [first, last], un par ligne et par element
   eclaire (chaque bande reste dans son eclairage). */
function lineBoxes(letters, first, last) {
var out = [];
var cur = null;
for (var k = first; last >= k; k++) {
var q = letters[k].box;
if (!q) {
continue;
}
var mid = (q.top + q.bottom) / 2;
if (cur && cur.el === letters[k].el && mid > cur.top && cur.bottom > mid) {
cur.left = Math.min(cur.left, q.left);
cur.right = Math.max(cur.right, q.right);
cur.top = Math.min(cur.top, q.top);
cur.bottom = Math.max(cur.bottom, q.bottom);
} else {
cur = { left: q.left, right: q.right, top: q.top, bottom: q.bottom, el: letters[k].el };
out.push(cur);
}
}
return out.filter(function (b) {
return b.right > b.left;
});
}

/* Les syllabes de la page dans le mot : entre ses tirets, ou une balise de
   couleur chacune (ni son ni phrase : plusieurs dans le mot). */
function pageUnits(letters, syllableDashes) {
var unit = [];
var u = 0;
var fonts = [];
letters.forEach(function (l) {
var f = l.node.parentNode.closest("font");
fonts.push(f && !f.classList.contains("son") ? f : null);
});
var byColour = fonts.length > 1 && fonts[0] && fonts.every(function (f) {
return !!f;
}) && fonts.some(function (f) {
return f !== fonts[0];
});
for (var k = 0; letters.length > k; k++) {
if (syllableDashes && letters[k].ch === "-") {
u += 1;
} else if (byColour && k > 0 && fonts[k] !== fonts[k - 1]) {
u += 1;
}
unit.push(u);
}
return syllableDashes || byColour ? unit : null;
}

/* Eclaire dans le mot i la syllabe dite [a, b) (en caracteres du mot dit) ;
   rend les lettres marquees. */
function syllable(i, a, b) {
advance(Infinity);
if (litWord !== i) {
highlight(i);
}
var m = cut.mots[i];
if (!m || !litElements.length) {
clearSyllable();
return "";
}
var w = lettersOfWord(i);
var letters = w.letters;
var first = -1;
var last = -1;
letters.forEach(function (l, k) {
if (l.said >= a && b > l.said) {
first = first === -1 ? k : first;
last = k;
}
});
if (first === -1) {
clearSyllable();
return "";
}
if (w.units) {
while (first > 0 && w.units[first - 1] === w.units[first]) {
first -= 1;
}
while (letters.length - 1 > last && w.units[last + 1] === w.units[last]) {
last += 1;
}
}
var text = "";
for (var k = first; last >= k; k++) {
text += letters[k].ch;
}
placeBands(lineBoxes(letters, first, last));
return text.split(JOINER).join("");
}

/* Une bande au bas de chaque rectangle, deplacee plutot que refaite. */
function placeBands(boxes) {
byUs(function () {
boxes.forEach(function (q, k) {
var band = bandElement(k);
var h = Math.max(3, Math.round((q.bottom - q.top) * 0.14));
var st = band.style;
st.transform = "translate(" + q.left + "px," + (q.bottom - h) + "px)";
st.width = q.right - q.left + "px";
st.height = h + "px";
if (k >= bandsShown) {
band.className = SYLLABLE;
st.display = "block";
}
});
showBands(boxes.length);
});
}

/* Eclaire le mot numero i (de 0) ; rend le mot tel qu'il est ecrit. */
function highlight(i) {
advance(Infinity);
highlightBands();
clear();
var els = elementsOf(cut, i);
if (!els || !els.length) {
return "";
}
litWord = i;
var written = "";
for (var k = 0; els.length > k; k++) {
els[k].classList.add(LIT);
written += els[k].textContent;
}
litElements = els.slice();
bringIntoView(els[0]);
return written.split(JOINER).join("");
}

document.addEventListener("click", function (e) {
var target = e.target && e.target.closest ? e.target.closest("[" + ATTR + "]") : null;
var i = target ? parseInt(target.getAttribute(ATTR), 10) : wordAtPoint(e.clientX, e.clientY);
if (i >= 0 && onClick) {
onClick(i);
}
}, true);

function forReader(c) {
return { texte: c.texte, mots: c.mots, marquage: c.marquage };
}

window.OrvaneMots = {
prepare: function () {
return forReader(prepare());
},
/* la coupe par tranches ; f(coupe) quand elle est prete */
lance: function (f) {
launch(f ? function (c) {
f(forReader(c));
} : null);
},
prete: function () {
return !!cut;
},
/* du debut a la fin de la coupe, en millisecondes (-1 : pas finie) */
duree: function () {
return cutDuration;
},
/* f(coupe) quand elle sera prete, sans la lancer */
quandPret: function (f) {
whenReady(function (c) {
f(forReader(c));
});
},
preparation: PREPARATION,
surligne: highlight,
/* la syllabe dite [a, b) du mot i, dans son eclairage */
syllabe: syllable,
efface: clear,
motLu: function () {
return litWord;
},
/* une page du systeme : page de texte, ou table des matieres */
estPageOrvane: function () {
return !!(document.querySelector("td.texte") || document.getElementById("orvane-lecture") ||
/_Tablematieres\.html$/i.test(location.pathname));
},
nombre: function () {
advance(Infinity);
return cut.mots.length;
},
texteParle: spokenText,
/* f(coupe, mot) quand la page a change son texte : la coupe nouvelle, et
   la place du mot lu dans celle-ci (-1 : aucun) */
quandChange: function (f) {
changeCallbacks.push(function (c, i) {
f(forReader(c), i);
});
},
surClic: function (f) {
onClick = f;
}
};

/* Le bouton "Ecouter" de la page, pour les navigateurs : voix francaise du
   systeme (Web Speech). Dans Orvane_Lecteur, le lecteur lit lui-meme. */
/* La voix des navigateurs : ce que le bouton de la page dit, et ou il en est. */
function chooseVoice(p) {
var all = p.synth.getVoices() || [];
var fr = all.filter(function (v) {
return /^fr\b/i.test(v.lang || "");
});
p.voice = fr.filter(function (v) {
return /^fr[-_]FR$/i.test(v.lang);
})[0] || fr[0] || null;
addStyle();
p.box.hidden = !p.voice;
}

function mark(p, text) {
p.listenButton.textContent = text;
p.stopButton.disabled = p.state === "arret";
}

/* une phrase par enonce : certains navigateurs coupent les longs enonces */
function splitSentences(c, from) {
var list = [];
var first = from;
for (var i = from; c.mots.length > i; i++) {
var end = c.mots[i][0] + c.mots[i][1];
var next = c.mots[i + 1] ? c.texte.slice(end, c.mots[i + 1][0]) : ".";
if (SENTENCE_END.test(next) || i - first >= 40) {
list.push([first, i]);
first = i + 1;
}
}
return list;
}

function sayPiece(p, c, g) {
if (g !== p.generation) {
return;
}
if (p.current >= p.pieces.length) {
p.state = "arret";
clear();
mark(p, "\u00c9couter");
return;
}
var bounds = p.pieces[p.current];
var start = c.mots[bounds[0]][0];
var end = c.mots[bounds[1]][0] + c.mots[bounds[1]][1];
var u = new SpeechSynthesisUtterance(c.texte.slice(start, end + 1));
u.voice = p.voice;
u.lang = p.voice.lang;
u.rate = 0.9;
u.onboundary = function (e) {
if (g !== p.generation || (e.name && e.name !== "word")) {
return;
}
var pos = start + e.charIndex;
for (var i = bounds[1]; i >= bounds[0]; i--) {
if (pos >= c.mots[i][0]) {
highlight(i);
return;
}
}
};
u.onend = function () {
p.current++;
sayPiece(p, c, g);
};
u.onerror = u.onend;
p.synth.speak(u);
}

function readFrom(p, i) {
advance(Infinity);
var c = cut;
if (!c.mots.length) {
return;
}
p.generation++;
p.hasRead = true;
p.synth.cancel();
p.pieces = splitSentences(c, i);
p.current = 0;
p.state = "lecture";
mark(p, "Pause");
highlight(i);
sayPiece(p, c, p.generation);
}

/* Les boutons, le clic sur un mot et la page qui change. */
function wireButtons(p) {
p.listenButton.addEventListener("click", function () {
if (p.state === "arret") {
readFrom(p, 0);
} else if (p.state === "lecture") {
p.synth.pause();
p.state = "pause";
mark(p, "Reprendre");
} else {
p.synth.resume();
p.state = "lecture";
mark(p, "Pause");
}
});
p.stopButton.addEventListener("click", function () {
p.generation++;
p.synth.cancel();
p.state = "arret";
clear();
mark(p, "\u00c9couter");
});
changeCallbacks.push(function (c, i) {
if (p.state === "lecture") {
readFrom(p, Math.max(0, i));
}
});
onClick = function (i) {
if (p.hasRead) {
readFrom(p, i);
}
};
}

function pageButton() {
var box = document.getElementById("orvane-lecture");
if (!box) {
return;
}
if (window.orvaneLecteur || !window.speechSynthesis || !window.SpeechSynthesisUtterance) {
box.hidden = true;
return;
}
var p = {
box: box,
listenButton: document.getElementById("orvane-ecouter"),
stopButton: document.getElementById("orvane-arreter"),
synth: window.speechSynthesis,
voice: null,
state: "arret",
pieces: [],
current: 0,
generation: 0,
hasRead: false
};
wireButtons(p);
mark(p, "\u00c9couter");
if (!cut) {
/* la coupe lancee au chargement n'est pas finie */
p.listenButton.disabled = true;
mark(p, PREPARATION);
whenReady(function () {
p.listenButton.disabled = false;
mark(p, "\u00c9couter");
});
}
chooseVoice(p);
if (p.synth.addEventListener) {
p.synth.addEventListener("voiceschanged", function () {
chooseVoice(p);
});
}
}

/* Dans un navigateur, une page du systeme est coupee des son chargement :
   ses mots ne se coupent plus en fin de ligne. Dans Orvane_Lecteur, le
   lecteur lance lui-meme la coupe. */
function onLoad() {
if (!window.orvaneMondeLecteur && window.OrvaneMots.estPageOrvane()) {
launch(null);
}
pageButton();
}

if (document.readyState === "loading") {
document.addEventListener("DOMContentLoaded", onLoad);
} else {
onLoad();
}
})();
