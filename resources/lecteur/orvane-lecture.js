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
var cache = function () {
var b = document.getElementById("orvane-lecture");
if (b) {
b.hidden = true;
}
};
if (document.readyState === "loading") {
document.addEventListener("DOMContentLoaded", cache);
} else {
cache();
}
return;
}
var LU = "orvane-mot-lu";
var ATTR = "data-orvane-mot";
var BLOCS = /^(BR|P|DIV|TD|TH|TR|TABLE|LI|UL|OL|DL|DT|DD|H[1-6]|HR|BODY|SECTION|ARTICLE|BLOCKQUOTE|PRE|CENTER)$/;
var IGNORES = /^(SCRIPT|STYLE|NOSCRIPT|TEMPLATE|BUTTON|SELECT|TEXTAREA|HEAD|TITLE|svg)$/;
/* Un mot : lettres et chiffres, avec traits d'union (et les joints que le
   lecteur met apres eux, voir pasAffiche) et apostrophes. */
var MOT = /[\p{L}\p{N}]+(?:(?:(?:-\u2060?)+|['\u2019])[\p{L}\p{N}]+)*/gu;
var FIN_PHRASE = /[.!?;:]/;
/* Espaces avant ; : ! ? et le guillemet fermant, apres le guillemet ouvrant :
   jamais de coupure de ligne la. */
var AVANT_SIGNE = /([^\s])([ \t\r\n]+)(?=[;:!?\u00bb])/g;
var APRES_GUILLEMET = /(\u00ab)([ \t\r\n]+)(?=\S)/g;
var INSECABLE = "\u00a0";
var JOINT = "\u2060"; /* ni largeur ni coupure */
var PREPARATION = "Pr\u00e9paration de la lecture\u2026";
var TRANCHE_MS = 15;
var coupe = null;
var travail = null;
var quandPrets = [];
var motLu = -1;
var lus = [];
var auClic = null;
var styleAjoute = false;
var debutCoupe = 0;
var dureeCoupe = -1;

function lireFichier(adresse, encodage) {
try {
var x = new XMLHttpRequest();
x.open("GET", adresse, false);
if (encodage) {
x.overrideMimeType("text/plain; charset=" + encodage);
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
function marquageDeLaPage() {
var lien = document.querySelector("link[rel~='stylesheet'][href$='style.css']");
if (!lien) {
return "";
}
var css = lireFichier(lien.href, "windows-1252");
var ligne = (css.split(/\r\n|\n|\r/)[46] || "").trim();
if (ligne === "/*TIRET*/") {
return "TIRET";
}
if (ligne === "/*MUET*/") {
/* Selon la prononciation, une fin muette a plusieurs lettres ("jou-ent") :
   les tirets s'enlevent tous, comme ceux des syllabes. */
return muettesSelonLaPrononciation() ? "TIRET" : "MUET";
}
return "";
}

/* L'en-tete de la page dit "<!--MUETTES PRONONCIATION-->". */
function muettesSelonLaPrononciation() {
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
function motsAvecTraitUnion() {
var chemin = location.pathname;
var trouves = {};
if (!/\.html?$/i.test(chemin)) {
return trouves;
}
var texte = lireFichier(chemin.replace(/\.html?$/i, ".txt"), "windows-1252");
var m;
MOT.lastIndex = 0;
while ((m = MOT.exec(texte)) !== null) {
if (m[0].indexOf("-") !== -1) {
trouves[m[0].replace(/-/g, "").toLowerCase()] = m[0];
}
}
return trouves;
}

/* Le mot tel qu'il s'ecrit sans le marquage : "peti--t" se dit "petit". */
function motParle(mot, marquage, traitsUnion) {
if (marquage === "TIRET") {
var sans = mot.replace(/-/g, "");
return (traitsUnion && traitsUnion[sans.toLowerCase()]) || sans;
}
if (marquage === "MUET") {
/* Les lettres muettes ont un tiret (une lettre s b c f g h l p w x z) ou
   deux (mot de la liste) devant la derniere lettre d'un mot ou d'un
   morceau de mot compose. */
return mot.replace(/--(?=[^-](?:-|$))/g, "").replace(/-(?=[sbcfghlpwxz](?:-|$))/g, "");
}
return mot;
}

function texteParle(texte, marquage) {
return texte.replace(MOT, function (mot) {
return motParle(mot, marquage, null);
});
}

function sansExtension(t) {
return t.replace(/\.html?(?![\p{L}\p{N}])/giu, ".");
}

/* Une page coupee en cours de chargement peut n'avoir ni corps ni racine. */
function racine() {
return document.querySelector("td.texte") || document.body || document.documentElement ||
document.createElement("body");
}

function ajouteStyle() {
if (styleAjoute) {
return;
}
styleAjoute = true;
var s = document.createElement("style");
s.id = "orvane-lecture-style";
s.textContent =
"." + LU + "{background:#ffe600 !important;color:#000 !important;" +
"outline:3px solid #d40000;outline-offset:1px;border-radius:3px;" +
"box-decoration-break:clone;-webkit-box-decoration-break:clone;" +
"position:relative;z-index:2147483600;}" +
".orvane-mot{cursor:pointer;}" +
/* Les mots eclaires, leurs signes et les arcs des liaisons (un bord sous le
   span, hors de la hauteur du texte) se peignent apres les fonds (voir
   bandeDuSurlignage). Jamais toutes les balises de couleur : des milliers
   d'elements places rendent la page lente a mettre en page. */
"td.texte .orvane-mot,td.texte .liaison,.orvane-signe{position:relative;}" +
/* Les mots ne se coupent pas en fin de ligne (voir spanMot), sauf un mot
   plus large que toute la ligne. */
"td.texte,body{overflow-wrap:break-word;}" +
(window.orvaneMondeLecteur ? "#orvane-lecture{display:none !important;}" : "") +
"#orvane-lecture{position:fixed;top:8px;right:8px;z-index:2147483601;display:flex;gap:6px;}" +
"#orvane-lecture[hidden]{display:none;}" +
"#orvane-lecture button{font:bold 22px sans-serif;padding:10px 18px;border-radius:12px;" +
"border:2px solid #006060;background:#008080;color:#fff;cursor:pointer;}" +
"#orvane-lecture button:disabled{background:#bbb;border-color:#999;color:#666;cursor:default;}";
var tete = document.head || document.documentElement;
if (tete) {
tete.appendChild(s);
}
}

/* Le surlignage de la page est un span sur plusieurs lignes. Quand la police
   est plus haute que l'interligne, le fond de chacune de ses lignes
   recouvrirait le bas de la ligne du dessus (queue des virgules, jambages) :
   ce fond devient alors une bande de la hauteur d'une ligne, au bas de
   chaque morceau. Elle commence la ou finit le texte de la ligne du dessus,
   et les bandes se suivent sans jour : la page garde son aspect. Refait si
   la taille change. */
function bandeDuSurlignage() {
var texte = document.querySelector("td.texte");
var fonds = texte ? texte.querySelectorAll("span[style*='background']") : [];
for (var k = 0; fonds.length > k; k++) {
bande(fonds[k]);
}
}

function bande(s) {
if (s.orvaneFond === undefined) {
s.orvaneFond = getComputedStyle(s).backgroundColor;
}
var interligne = parseFloat(getComputedStyle(s).lineHeight);
var hauteur = hauteurDuTexte(s);
var cle = interligne + "/" + hauteur;
if (s.orvaneBande === cle) {
return;
}
s.orvaneBande = cle;
var st = s.style;
if (!(hauteur > interligne)) {
st.backgroundImage = "";
st.backgroundColor = s.orvaneFond;
return;
}
st.backgroundColor = "transparent";
st.backgroundImage = "linear-gradient(" + s.orvaneFond + "," + s.orvaneFond + ")";
st.backgroundSize = "100% " + interligne + "px";
st.backgroundPosition = "0 100%";
st.backgroundRepeat = "no-repeat";
st.webkitBoxDecorationBreak = "clone";
}

/* La hauteur d'une ligne de texte du span, telle que son fond la couvre. */
function hauteurDuTexte(s) {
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

/* --- la coupe en mots, par etapes ----------------------------------------

   Chaque etape avance d'un pas et dit si elle a fini ; avance() les enchaine
   dans le temps donne. Les places sont des positions dans le flux : le texte
   de tous les noeuds de texte, dans l'ordre, avec un saut de ligne pour
   chaque bloc (un mot coupe par des balises de couleur reste un seul mot). */

function nouveauTravail() {
ajouteStyle();
var r = racine();
var marquage = marquageDeLaPage();
return {
racine: r,
dansTexte: r !== document.body,
marquage: marquage,
traitsUnion: marquage === "TIRET" ? motsAvecTraitUnion() : null,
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
var GENRES = Object.create(null);
function genre(n) {
var nom = n.nodeName;
var g = GENRES[nom];
if (g === undefined) {
g = BLOCS.test(nom.toUpperCase()) ? 1 : IGNORES.test(nom) ? 2 : 0;
if (/^(DIV|P)$/.test(nom.toUpperCase())) {
g = 3;
}
GENRES[nom] = g;
}
if (g === 3) {
return n.id === "orvane-lecture" || n.className === "legende-sons" ? 2 : 1;
}
return g;
}

function bloc(n) {
return n.nodeType === 1 && genre(n) === 1;
}

function saut(t) {
if (t.longueur && t.parts[t.parts.length - 1] !== "\n") {
t.parts.push("\n");
t.longueur += 1;
}
}

/* Un noeud de plus du parcours en profondeur de la racine. */
function pasParcours(t) {
var n = t.n;
if (!t.sortie) {
if (n.nodeType === 3) {
var v = n.nodeValue;
t.noeuds.push(n);
t.debuts.push(t.longueur);
t.parts.push(v);
t.longueur += v.length;
} else if (n.nodeType === 1 && (n === t.racine || genre(n) !== 2)) {
if (genre(n) === 1) {
saut(t);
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
if (t.sortie && bloc(t.n)) {
saut(t);
}
return false;
}

/* Les espaces qui ne doivent pas couper la ligne : le premier devient
   insecable, les suivants des joints sans largeur. */
function affichage(flux) {
var a = null;
function marque(m, avant, espaces, place) {
var debut = place + avant.length;
if (!a) {
a = flux.split("");
}
a[debut] = INSECABLE;
for (var i = 1; espaces.length > i; i++) {
a[debut + i] = JOINT;
}
return m;
}
flux.replace(AVANT_SIGNE, marque);
flux.replace(APRES_GUILLEMET, marque);
return a ? a.join("") : flux;
}

function span(classe, texte) {
var s = document.createElement("span");
s.className = classe;
s.textContent = texte;
return s;
}

/* Le texte entre les mots ; sur une page de texte, hors des balises de
   couleur, il passe au-dessus des fonds (voir ajouteStyle). */
function entreMots(frag, texte, signe) {
if (!texte) {
return;
}
frag.appendChild(signe && /\S/.test(texte) ? span("orvane-signe", texte) :
document.createTextNode(texte));
}

/* Le texte tel que la page le montrera : les espaces qui ne doivent pas
   couper la ligne (voir affichage), et un joint apres chaque trait d'union
   suivi d'une lettre, pour qu'un mot ne se coupe pas en fin de ligne ("rou-ge",
   "peti--t", y compris d'une balise de couleur a l'autre). Le flux est
   refait avec ce texte ; les noeuds ne changent qu'a l'etape pasEchange. */
function pasAffiche(t) {
var brut = t.parts.join("");
t.parts = null;
var vu = affichage(brut);
var parts = [];
var fin = 0;
var longueur = 0;
t.nouveaux = new Array(t.noeuds.length);
for (var k = 0; t.noeuds.length > k; k++) {
var d = t.debuts[k];
var f = d + t.noeuds[k].nodeValue.length;
var entre = brut.slice(fin, d);
parts.push(entre);
longueur += entre.length;
var texte = vu.slice(d, f).replace(/-(?=[\p{L}\p{N}-])/gu, "-" + JOINT);
if (texte.charAt(texte.length - 1) === "-" && /[\p{L}\p{N}]/u.test(vu.charAt(f))) {
texte += JOINT;
}
if (texte !== t.noeuds[k].nodeValue) {
t.nouveaux[k] = texte;
}
t.debuts[k] = longueur;
parts.push(texte);
longueur += texte.length;
fin = f;
}
parts.push(brut.slice(fin));
t.flux = parts.join("");
MOT.lastIndex = 0;
return true;
}

/* Un mot de plus : sa place et ce que la voix en dit. */
function pasMot(t) {
var m = MOT.exec(t.flux);
if (m === null) {
t.dits.push(sansExtension(t.flux.slice(t.fin)).replace(/\s+/g, " ").split(JOINT).join(""));
return true;
}
var ecrit = m[0];
/* la table des matieres montre les noms de fichiers : "Le loup.html" se dit "Le loup" */
if (5 > ecrit.length && /^html?$/i.test(ecrit) && t.flux.charAt(m.index - 1) === ".") {
return false;
}
var entre = t.flux.slice(t.fin, m.index);
if (entre !== " ") {
entre = sansExtension(entre).replace(/[ \t\u00a0\u2060]+/g, " ");
}
if (entre.indexOf("\n") !== -1) {
/* un retour a la ligne sans ponctuation fait une petite pause */
entre = FIN_PHRASE.test(entre) || entre.indexOf(",") !== -1 ? entre.replace(/\n/g, " ") : ", ";
}
if (!entre && t.debutsMots.length) {
entre = " ";
}
t.dits.push(entre);
t.longueurDite += entre.length;
if (ecrit.indexOf(JOINT) !== -1) {
ecrit = ecrit.split(JOINT).join("");
}
var dit = motParle(ecrit, t.marquage, t.traitsUnion);
t.mots.push([t.longueurDite, dit.length]);
t.dits.push(dit);
t.longueurDite += dit.length;
t.debutsMots.push(m.index);
t.finsMots.push(m.index + m[0].length);
t.fin = m.index + m[0].length;
return false;
}

/* Le texte de la page change d'un coup : la page n'est remise en page
   qu'une fois. */
function pasEchange(t) {
for (var k = 0; t.noeuds.length > k; k++) {
if (t.nouveaux[k] !== undefined && t.noeuds[k].parentNode) {
t.noeuds[k].nodeValue = t.nouveaux[k];
}
}
t.nouveaux = null;
return true;
}

/* --- les mots habilles, a la demande -----------------------------------

   Les mots ne recoivent leur balise (pour l'eclairer, et le clic) qu'au
   moment ou l'on s'en sert, noeud de texte par noeud de texte : preparer un
   long texte ne cree aucun element. Un mot a cheval sur plusieurs noeuds
   (syllabes en couleur) a une balise par morceau. */

/* Le dernier noeud qui commence avant la place p du flux. */
function noeudDe(c, p) {
var bas = 0;
var haut = c.noeuds.length - 1;
while (haut > bas) {
var milieu = (bas + haut + 1) >> 1;
if (c.debuts[milieu] > p) {
haut = milieu - 1;
} else {
bas = milieu;
}
}
return bas;
}

/* Le premier mot qui finit apres la place p du flux. */
function motApres(c, p) {
var bas = 0;
var haut = c.finsMots.length;
while (haut > bas) {
var milieu = (bas + haut) >> 1;
if (p >= c.finsMots[milieu]) {
bas = milieu + 1;
} else {
haut = milieu;
}
}
return bas;
}

function habille(c, k) {
if (k >= c.noeuds.length || 0 > k || c.habilles[k]) {
return;
}
c.habilles[k] = 1;
var n = c.noeuds[k];
var debut = c.debuts[k];
var fin = debut + n.nodeValue.length;
/* un noeud que la page a change entre-temps reste comme il est */
if (!n.parentNode || c.flux.slice(debut, fin) !== n.nodeValue) {
return;
}
var signe = c.dansTexte && /\S/.test(n.nodeValue) && !n.parentNode.closest("font,.orvane-mot");
var i = motApres(c, debut);
if (!signe && (i >= c.debutsMots.length || c.debutsMots[i] >= fin)) {
return;
}
var frag = document.createDocumentFragment();
var place = debut;
while (c.debutsMots.length > i && fin > c.debutsMots[i]) {
var a = Math.max(c.debutsMots[i], debut);
var b = Math.min(c.finsMots[i], fin);
entreMots(frag, c.flux.slice(place, a), signe);
var s = span("orvane-mot", c.flux.slice(a, b));
s.setAttribute(ATTR, String(i));
frag.appendChild(s);
c.elements[i] = (c.elements[i] || []).concat([s]);
place = b;
if (b === fin) {
break;
}
i += 1;
}
entreMots(frag, c.flux.slice(place, fin), signe);
n.parentNode.replaceChild(frag, n);
}

/* Les balises du mot i, et celles des lignes autour : leur ponctuation passe
   au-dessus du surlignage (voir ajouteStyle). */
function elementsDe(c, i) {
if (0 > i || i >= c.debutsMots.length) {
return [];
}
var premier = noeudDe(c, c.debutsMots[i]);
var dernier = noeudDe(c, c.finsMots[i] - 1);
for (var k = premier - 8; dernier + 8 >= k; k++) {
habille(c, k);
}
return c.elements[i] || [];
}

function habilleTout(c) {
for (var k = 0; c.noeuds.length > k; k++) {
habille(c, k);
}
}

/* Le mot sous un clic qui n'est pas (encore) sur une balise. */
function motAuPoint(x, y) {
if (!coupe || !document.caretRangeFromPoint) {
return -1;
}
var r = document.caretRangeFromPoint(x, y);
var k = r && r.startContainer.nodeType === 3 ? coupe.noeuds.indexOf(r.startContainer) : -1;
if (0 > k) {
return -1;
}
var p = coupe.debuts[k] + r.startOffset;
var i = motApres(coupe, p);
return coupe.debutsMots.length > i && p >= coupe.debutsMots[i] - 1 ? i : -1;
}

var ETAPES = [pasParcours, pasAffiche, pasMot, pasEchange];

/* Avance la coupe pendant ms millisecondes au plus ; vrai quand elle est finie. */
function avance(ms) {
if (coupe) {
return true;
}
if (!travail) {
debutCoupe = performance.now();
travail = nouveauTravail();
}
var t = travail;
var limite = performance.now() + ms;
var compte = 0;
while (ETAPES.length > t.etape) {
if (ETAPES[t.etape](t)) {
t.etape += 1;
}
compte += 1;
if (compte % 64 === 0 && performance.now() >= limite) {
return false;
}
}
coupe = {
texte: t.dits.join(""),
mots: t.mots,
marquage: t.marquage,
flux: t.flux,
noeuds: t.noeuds,
debuts: t.debuts,
debutsMots: t.debutsMots,
finsMots: t.finsMots,
dansTexte: t.dansTexte,
habilles: new Uint8Array(t.noeuds.length),
elements: []
};
travail = null;
/* apres la mise en page que la coupe vient de demander */
setTimeout(bandeDuSurlignage, 0);
dureeCoupe = performance.now() - debutCoupe;
var attente = quandPrets;
quandPrets = [];
attente.forEach(function (f) {
f(coupe);
});
return true;
}

/* Coupe la page en mots, une seule fois, d'un coup, chaque mot habille. */
function prepare() {
avance(Infinity);
habilleTout(coupe);
return coupe;
}

/* La meme coupe par tranches : la page repond entre deux tranches. */
var canalTranches = typeof MessageChannel === "function" ? new MessageChannel() : null;
var enTranches = false;
function tranche() {
enTranches = false;
if (!avance(TRANCHE_MS)) {
plusTard();
}
}
function plusTard() {
if (enTranches) {
return;
}
enTranches = true;
if (canalTranches) {
canalTranches.port2.postMessage(0);
} else {
setTimeout(tranche, 0);
}
}
if (canalTranches) {
canalTranches.port1.onmessage = tranche;
}

function quandPret(f) {
if (coupe) {
f(coupe);
} else {
quandPrets.push(f);
}
}

function lance(f) {
if (f) {
quandPret(f);
}
if (!coupe) {
plusTard();
}
}

function efface() {
for (var i = 0; lus.length > i; i++) {
lus[i].classList.remove(LU);
}
lus = [];
motLu = -1;
}

function montre(el) {
var r = el.getBoundingClientRect();
var h = window.innerHeight || document.documentElement.clientHeight;
var w = window.innerWidth || document.documentElement.clientWidth;
if (h * 0.15 > r.top || r.bottom > h * 0.85 || 0 > r.left || r.right > w) {
el.scrollIntoView({ block: "center", inline: "nearest" });
}
}

/* Eclaire le mot numero i (de 0) ; rend le mot tel qu'il est ecrit. */
function surligne(i) {
avance(Infinity);
bandeDuSurlignage();
efface();
var els = elementsDe(coupe, i);
if (!els || !els.length) {
return "";
}
motLu = i;
var ecrit = "";
for (var k = 0; els.length > k; k++) {
els[k].classList.add(LU);
ecrit += els[k].textContent;
}
lus = els.slice();
montre(els[0]);
return ecrit.split(JOINT).join("");
}

document.addEventListener("click", function (e) {
var cible = e.target && e.target.closest ? e.target.closest("[" + ATTR + "]") : null;
var i = cible ? parseInt(cible.getAttribute(ATTR), 10) : motAuPoint(e.clientX, e.clientY);
if (i >= 0 && auClic) {
auClic(i);
}
}, true);

function pourLeLecteur(c) {
return { texte: c.texte, mots: c.mots, marquage: c.marquage };
}

window.OrvaneMots = {
prepare: function () {
return pourLeLecteur(prepare());
},
/* la coupe par tranches ; f(coupe) quand elle est prete */
lance: function (f) {
lance(f ? function (c) {
f(pourLeLecteur(c));
} : null);
},
prete: function () {
return !!coupe;
},
/* du debut a la fin de la coupe, en millisecondes (-1 : pas finie) */
duree: function () {
return dureeCoupe;
},
/* f(coupe) quand elle sera prete, sans la lancer */
quandPret: function (f) {
quandPret(function (c) {
f(pourLeLecteur(c));
});
},
preparation: PREPARATION,
surligne: surligne,
efface: efface,
motLu: function () {
return motLu;
},
/* une page du systeme : page de texte, ou table des matieres */
estPageOrvane: function () {
return !!(document.querySelector("td.texte") || document.getElementById("orvane-lecture") ||
/_Tablematieres\.html$/i.test(location.pathname));
},
nombre: function () {
avance(Infinity);
return coupe.mots.length;
},
texteParle: texteParle,
surClic: function (f) {
auClic = f;
}
};

/* Le bouton "Ecouter" de la page, pour les navigateurs : voix francaise du
   systeme (Web Speech). Dans Orvane_Lecteur, le lecteur lit lui-meme. */
function boutonDeLaPage() {
var boite = document.getElementById("orvane-lecture");
if (!boite) {
return;
}
if (window.orvaneLecteur || !window.speechSynthesis || !window.SpeechSynthesisUtterance) {
boite.hidden = true;
return;
}
var ecouter = document.getElementById("orvane-ecouter");
var arreter = document.getElementById("orvane-arreter");
var synth = window.speechSynthesis;
var voix = null;
var etat = "arret";
var morceaux = [];
var enCours = 0;
var generation = 0;
var dejaLu = false;

function choisitVoix() {
var toutes = synth.getVoices() || [];
var fr = toutes.filter(function (v) {
return /^fr\b/i.test(v.lang || "");
});
voix = fr.filter(function (v) {
return /^fr[-_]FR$/i.test(v.lang);
})[0] || fr[0] || null;
ajouteStyle();
boite.hidden = !voix;
}

function marque(texte) {
ecouter.textContent = texte;
arreter.disabled = etat === "arret";
}

/* une phrase par enonce : certains navigateurs coupent les longs enonces */
function decoupe(c, depuis) {
var liste = [];
var premier = depuis;
for (var i = depuis; c.mots.length > i; i++) {
var fin = c.mots[i][0] + c.mots[i][1];
var suite = c.mots[i + 1] ? c.texte.slice(fin, c.mots[i + 1][0]) : ".";
if (FIN_PHRASE.test(suite) || i - premier >= 40) {
liste.push([premier, i]);
premier = i + 1;
}
}
return liste;
}

function ditMorceau(c, g) {
if (g !== generation) {
return;
}
if (enCours >= morceaux.length) {
etat = "arret";
efface();
marque("\u00c9couter");
return;
}
var bornes = morceaux[enCours];
var debut = c.mots[bornes[0]][0];
var fin = c.mots[bornes[1]][0] + c.mots[bornes[1]][1];
var u = new SpeechSynthesisUtterance(c.texte.slice(debut, fin + 1));
u.voice = voix;
u.lang = voix.lang;
u.rate = 0.9;
u.onboundary = function (e) {
if (g !== generation || (e.name && e.name !== "word")) {
return;
}
var pos = debut + e.charIndex;
for (var i = bornes[1]; i >= bornes[0]; i--) {
if (pos >= c.mots[i][0]) {
surligne(i);
return;
}
}
};
u.onend = function () {
enCours++;
ditMorceau(c, g);
};
u.onerror = u.onend;
synth.speak(u);
}

function litDepuis(i) {
avance(Infinity);
var c = coupe;
if (!c.mots.length) {
return;
}
generation++;
dejaLu = true;
synth.cancel();
morceaux = decoupe(c, i);
enCours = 0;
etat = "lecture";
marque("Pause");
surligne(i);
ditMorceau(c, generation);
}

ecouter.addEventListener("click", function () {
if (etat === "arret") {
litDepuis(0);
} else if (etat === "lecture") {
synth.pause();
etat = "pause";
marque("Reprendre");
} else {
synth.resume();
etat = "lecture";
marque("Pause");
}
});
arreter.addEventListener("click", function () {
generation++;
synth.cancel();
etat = "arret";
efface();
marque("\u00c9couter");
});
auClic = function (i) {
if (dejaLu) {
litDepuis(i);
}
};
marque("\u00c9couter");
if (!coupe) {
/* la coupe lancee au chargement n'est pas finie */
ecouter.disabled = true;
marque(PREPARATION);
quandPret(function () {
ecouter.disabled = false;
marque("\u00c9couter");
});
}
choisitVoix();
if (synth.addEventListener) {
synth.addEventListener("voiceschanged", choisitVoix);
}
}

/* Dans un navigateur, une page du systeme est coupee des son chargement :
   ses mots ne se coupent plus en fin de ligne. Dans Orvane_Lecteur, le
   lecteur lance lui-meme la coupe. */
function auChargement() {
if (!window.orvaneMondeLecteur && window.OrvaneMots.estPageOrvane()) {
lance(null);
}
boutonDeLaPage();
}

if (document.readyState === "loading") {
document.addEventListener("DOMContentLoaded", auChargement);
} else {
auChargement();
}
})();
