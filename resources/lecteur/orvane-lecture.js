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
var MOT = /[\p{L}\p{N}]+(?:(?:-+|['\u2019])[\p{L}\p{N}]+)*/gu;
var FIN_PHRASE = /[.!?;:]/;
/* Espaces avant ; : ! ? et le guillemet fermant, apres le guillemet ouvrant :
   jamais de coupure de ligne la. */
var AVANT_SIGNE = /([^\s])([ \t\r\n]+)(?=[;:!?\u00bb])/g;
var APRES_GUILLEMET = /(\u00ab)([ \t\r\n]+)(?=\S)/g;
var INSECABLE = "\u00a0";
var JOINT = "\u2060"; /* ni largeur ni coupure */
var PREPARATION = "Pr\u00e9paration de la lecture\u2026";
var TRANCHE_MS = 12;
var coupe = null;
var travail = null;
var quandPrets = [];
var motLu = -1;
var lus = [];
var auClic = null;
var styleAjoute = false;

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
return "MUET";
}
return "";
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

function racine() {
return document.querySelector("td.texte") || document.body;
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
/* Le surlignage de la page est un span sur plusieurs lignes, plus haut que
   l'interligne : son fond d'une ligne recouvrirait le bas de la ligne du
   dessus (queue des virgules, jambages). Le texte place se peint apres tous
   les fonds. */
"td.texte font,td.texte .orvane-mot,.orvane-signe{position:relative;}" +
/* Les mots ne se coupent pas en fin de ligne (voir spanMot), sauf un mot
   plus large que toute la ligne. */
"td.texte,body{overflow-wrap:break-word;}" +
(window.orvaneMondeLecteur ? "#orvane-lecture{display:none !important;}" : "") +
"#orvane-lecture{position:fixed;top:8px;right:8px;z-index:2147483601;display:flex;gap:6px;}" +
"#orvane-lecture[hidden]{display:none;}" +
"#orvane-lecture button{font:bold 22px sans-serif;padding:10px 18px;border-radius:12px;" +
"border:2px solid #006060;background:#008080;color:#fff;cursor:pointer;}" +
"#orvane-lecture button:disabled{background:#bbb;border-color:#999;color:#666;cursor:default;}";
(document.head || document.documentElement).appendChild(s);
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
/* mots */
flux: "",
affiche: null,
debutsMots: [],
finsMots: [],
dits: [],
mots: [],
fin: 0,
k: 0,
/* habillage */
noeud: 0,
mot: 0,
morceaux: {},
plusieurs: [],
p: 0,
elements: []
};
}

function bloc(n) {
return n.nodeType === 1 && BLOCS.test(n.nodeName.toUpperCase());
}

function ignore(n) {
return n.nodeType !== 1 || IGNORES.test(n.nodeName) || n.id === "orvane-lecture";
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
t.noeuds.push(n);
t.debuts.push(t.longueur);
t.parts.push(n.nodeValue);
t.longueur += n.nodeValue.length;
} else if (n === t.racine || !ignore(n)) {
if (bloc(n)) {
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

/* Un mot de plus : sa place et ce que la voix en dit. */
function pasMot(t) {
if (t.k === 0 && !t.flux) {
t.flux = t.parts.join("");
t.parts = null;
t.affiche = affichage(t.flux);
MOT.lastIndex = 0;
t.k = 1;
}
var m = MOT.exec(t.flux);
if (m === null) {
t.dits.push(sansExtension(t.flux.slice(t.fin)).replace(/\s+/g, " "));
return true;
}
/* la table des matieres montre les noms de fichiers : "Le loup.html" se dit "Le loup" */
if (/^html?$/i.test(m[0]) && t.flux.charAt(m.index - 1) === ".") {
return false;
}
var entre = sansExtension(t.flux.slice(t.fin, m.index)).replace(/[ \t\u00a0]+/g, " ");
if (entre.indexOf("\n") !== -1) {
/* un retour a la ligne sans ponctuation fait une petite pause */
entre = FIN_PHRASE.test(entre) || entre.indexOf(",") !== -1 ? entre.replace(/\n/g, " ") : ", ";
}
if (!entre && t.debutsMots.length) {
entre = " ";
}
t.dits.push(entre);
t.longueurDite = (t.longueurDite || 0) + entre.length;
var dit = motParle(m[0], t.marquage, t.traitsUnion);
t.mots.push([t.longueurDite, dit.length]);
t.dits.push(dit);
t.longueurDite += dit.length;
t.debutsMots.push(m.index);
t.finsMots.push(m.index + m[0].length);
t.fin = m.index + m[0].length;
return false;
}

function span(classe, texte) {
var s = document.createElement("span");
s.className = classe;
s.textContent = texte;
return s;
}

function spanMot(index, texte) {
var s = span("orvane-mot", texte.replace(/-/g, "-" + JOINT));
s.setAttribute(ATTR, String(index));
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

/* Un noeud de texte de plus : remplace d'un coup par ses mots habilles.
   Les morceaux des mots a cheval sur plusieurs noeuds attendent l'etape
   suivante. */
function pasNoeud(t) {
if (t.noeud >= t.noeuds.length) {
return true;
}
var n = t.noeuds[t.noeud];
var debut = t.debuts[t.noeud];
var fin = debut + n.nodeValue.length;
t.noeud += 1;
while (t.debutsMots.length > t.mot && debut >= t.finsMots[t.mot]) {
t.mot += 1;
}
var affiche = t.affiche.slice(debut, fin);
if (!n.parentNode || (t.mot >= t.debutsMots.length || t.debutsMots[t.mot] >= fin)) {
if (n.parentNode && affiche !== n.nodeValue) {
n.nodeValue = affiche;
}
if (n.parentNode && t.dansTexte && /\S/.test(affiche) && !n.parentNode.closest("font,.orvane-mot")) {
n.parentNode.replaceChild(span("orvane-signe", affiche), n);
}
return false;
}
var signe = t.dansTexte && !n.parentNode.closest("font,.orvane-mot");
var frag = document.createDocumentFragment();
var place = debut;
var i = t.mot;
while (t.debutsMots.length > i && fin > t.debutsMots[i]) {
var a = Math.max(t.debutsMots[i], debut);
var b = Math.min(t.finsMots[i], fin);
entreMots(frag, t.affiche.slice(place, a), signe);
if (a === t.debutsMots[i] && b === t.finsMots[i]) {
var s = spanMot(i, t.affiche.slice(a, b));
frag.appendChild(s);
t.elements[i] = [s];
} else {
var morceau = document.createTextNode(t.affiche.slice(a, b).replace(/-/g, "-" + JOINT));
frag.appendChild(morceau);
if (!t.morceaux[i]) {
t.morceaux[i] = [];
t.plusieurs.push(i);
}
t.morceaux[i].push(morceau);
}
place = b;
if (b === fin) {
break;
}
i += 1;
}
entreMots(frag, t.affiche.slice(place, fin), signe);
n.parentNode.replaceChild(frag, n);
return false;
}

/* Le noeud est-il tout le debut (ou toute la fin) de ses parents jusqu'a
   haut ? Rend l'enfant de haut qui le contient, ou null. */
function bordJusqua(n, haut, versDebut) {
while (n.parentNode !== haut) {
if (versDebut ? n.previousSibling : n.nextSibling) {
return null;
}
n = n.parentNode;
if (!n) {
return null;
}
}
return n;
}

function ancetreCommun(a, b) {
var vus = [];
for (var n = a; n; n = n.parentNode) {
vus.push(n);
}
for (var m = b; m; m = m.parentNode) {
if (vus.indexOf(m) !== -1) {
return m;
}
}
return null;
}

/* Un mot a cheval sur plusieurs balises : une seule balise autour quand il
   occupe des elements entiers (syllabes en couleur), sinon une par morceau. */
function pasPlusieurs(t) {
if (t.p >= t.plusieurs.length) {
return true;
}
var i = t.plusieurs[t.p];
t.p += 1;
var morceaux = t.morceaux[i].filter(function (m) {
return m.parentNode;
});
if (!morceaux.length) {
t.elements[i] = [];
return false;
}
var premier = morceaux[0];
var dernier = morceaux[morceaux.length - 1];
var haut = ancetreCommun(premier, dernier);
var d = haut && bordJusqua(premier, haut, true);
var f = haut && bordJusqua(dernier, haut, false);
if (d && f) {
var s = spanMot(i, "");
haut.insertBefore(s, d);
var suivant;
for (var c = d; c; c = suivant) {
suivant = c === f ? null : c.nextSibling;
s.appendChild(c);
}
t.elements[i] = [s];
return false;
}
t.elements[i] = morceaux.map(function (m) {
var e = spanMot(i, "");
m.parentNode.replaceChild(e, m);
e.appendChild(m);
return e;
});
return false;
}

var ETAPES = [pasParcours, pasMot, pasNoeud, pasPlusieurs];

/* Avance la coupe pendant ms millisecondes au plus ; vrai quand elle est finie. */
function avance(ms) {
if (coupe) {
return true;
}
if (!travail) {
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
elements: t.elements
};
travail = null;
var attente = quandPrets;
quandPrets = [];
attente.forEach(function (f) {
f(coupe);
});
return true;
}

/* Coupe la page en mots, une seule fois, d'un coup. */
function prepare() {
avance(Infinity);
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
var c = prepare();
efface();
var els = c.elements[i];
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
if (cible && auClic) {
auClic(parseInt(cible.getAttribute(ATTR), 10));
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
return prepare().mots.length;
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
var c = prepare();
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
