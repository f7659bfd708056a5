/* Orvane : lecture a voix haute d'une page, mot par mot.
   Le meme script sert dans Orvane_Lecteur (qui l'injecte) et dans les pages
   publiees (copie dans FinFichier.html) : une page marquee est donc toujours
   coupee en mots de la meme facon. Il ne charge rien d'ailleurs que du
   dossier de la page. ASCII seulement, sans signe "plus petit" : il vit aussi
   dans un modele en Windows-1252 que les marquages recopient ligne a ligne. */
(function () {
"use strict";
if (window.OrvaneMots) {
return;
}
var LU = "orvane-mot-lu";
var ATTR = "data-orvane-mot";
var BLOCS = /^(BR|P|DIV|TD|TH|TR|TABLE|LI|UL|OL|DL|DT|DD|H[1-6]|HR|BODY|SECTION|ARTICLE|BLOCKQUOTE|PRE|CENTER)$/;
var IGNORES = /^(SCRIPT|STYLE|NOSCRIPT|TEMPLATE|BUTTON|SELECT|TEXTAREA|HEAD|TITLE|svg)$/;
var MOT = /[\p{L}\p{N}]+(?:(?:-+|['\u2019])[\p{L}\p{N}]+)*/gu;
var FIN_PHRASE = /[.!?;:]/;
var coupe = null;
var motLu = -1;
var auClic = null;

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

/* Les noeuds de texte de la page, dans l'ordre, avec un saut de ligne pour
   chaque bloc : un mot coupe par des balises de couleur reste un seul mot. */
function lireTextes(debut) {
var flux = [];
var noeuds = [];
var places = [];
function saut() {
if (flux.length && flux[flux.length - 1] !== "\n") {
flux.push("\n");
places.push(null);
}
}
function visite(n) {
if (n.nodeType === 3) {
var t = n.nodeValue;
var k = noeuds.length;
noeuds.push(n);
for (var i = 0; t.length > i; i++) {
flux.push(t.charAt(i));
places.push([k, i]);
}
return;
}
if (n.nodeType !== 1 || IGNORES.test(n.nodeName) || n.id === "orvane-lecture") {
return;
}
var bloc = BLOCS.test(n.nodeName.toUpperCase());
if (bloc) {
saut();
}
for (var c = n.firstChild; c; c = c.nextSibling) {
visite(c);
}
if (bloc) {
saut();
}
}
visite(debut);
return { texte: flux.join(""), noeuds: noeuds, places: places };
}

/* Entoure les morceaux d'un mot : une seule balise quand le mot occupe des
   elements entiers (syllabes en couleur), sinon une par morceau. */
function entoure(morceaux, index) {
var premier = morceaux[0];
var dernier = morceaux[morceaux.length - 1];
var r = document.createRange();
r.setStart(premier.noeud, premier.debut);
r.setEnd(dernier.noeud, dernier.fin);
var commun = r.commonAncestorContainer;
var d = premier.noeud;
var od = premier.debut;
var f = dernier.noeud;
var of = dernier.fin;
var entier = true;
while (d !== commun && d.parentNode !== commun) {
if (od !== 0 || d.previousSibling) {
entier = false;
break;
}
d = d.parentNode;
od = -1;
}
while (entier && f !== commun && f.parentNode !== commun) {
if ((f.nodeType === 3 && of !== f.nodeValue.length) || f.nextSibling) {
entier = false;
break;
}
f = f.parentNode;
of = -1;
}
var span;
if (entier) {
if (od === -1) {
r.setStartBefore(d);
}
if (of === -1) {
r.setEndAfter(f);
}
span = document.createElement("span");
span.className = "orvane-mot";
span.setAttribute(ATTR, String(index));
try {
r.surroundContents(span);
return [span];
} catch (e) {
/* morceaux separes ci-dessous */
}
}
var elements = [];
for (var i = morceaux.length - 1; i >= 0; i--) {
var m = morceaux[i];
var rr = document.createRange();
rr.setStart(m.noeud, m.debut);
rr.setEnd(m.noeud, m.fin);
span = document.createElement("span");
span.className = "orvane-mot";
span.setAttribute(ATTR, String(index));
rr.surroundContents(span);
elements.unshift(span);
}
return elements;
}

function ajouteStyle() {
if (document.getElementById("orvane-lecture-style")) {
return;
}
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
"#orvane-lecture{position:fixed;top:8px;right:8px;z-index:2147483601;display:flex;gap:6px;}" +
"#orvane-lecture[hidden]{display:none;}" +
"#orvane-lecture button{font:bold 22px sans-serif;padding:10px 18px;border-radius:12px;" +
"border:2px solid #006060;background:#008080;color:#fff;cursor:pointer;}" +
"#orvane-lecture button:disabled{background:#bbb;border-color:#999;color:#666;cursor:default;}";
(document.head || document.documentElement).appendChild(s);
}

/* Coupe la page en mots, une seule fois : le texte a dire et la place de
   chaque mot dans ce texte. */
function prepare() {
if (coupe) {
return coupe;
}
ajouteStyle();
var marquage = marquageDeLaPage();
var traitsUnion = marquage === "TIRET" ? motsAvecTraitUnion() : null;
var lu = lireTextes(racine());
var trouves = [];
var m;
MOT.lastIndex = 0;
while ((m = MOT.exec(lu.texte)) !== null) {
/* la table des matieres montre les noms de fichiers : "Le loup.html" se dit "Le loup" */
if (/^html?$/i.test(m[0]) && lu.texte.charAt(m.index - 1) === ".") {
continue;
}
trouves.push({ debut: m.index, fin: m.index + m[0].length, mot: m[0] });
}
var texte = "";
var mots = [];
var fin = 0;
for (var i = 0; trouves.length > i; i++) {
var t = trouves[i];
var entre = sansExtension(lu.texte.slice(fin, t.debut)).replace(/[ \t\u00a0]+/g, " ");
if (entre.indexOf("\n") !== -1) {
/* un retour a la ligne sans ponctuation fait une petite pause */
entre = FIN_PHRASE.test(entre) || entre.indexOf(",") !== -1 ? entre.replace(/\n/g, " ") : ", ";
}
if (!entre && i > 0) {
entre = " ";
}
texte += entre;
var dit = motParle(t.mot, marquage, traitsUnion);
mots.push([texte.length, dit.length]);
texte += dit;
fin = t.fin;
}
texte += sansExtension(lu.texte.slice(fin)).replace(/\s+/g, " ");
/* morceaux de chaque mot, par noeud de texte */
var morceauxDe = trouves.map(function (t) {
var morceaux = [];
for (var p = t.debut; t.fin > p; p++) {
var place = lu.places[p];
var noeud = lu.noeuds[place[0]];
var dernier = morceaux[morceaux.length - 1];
if (dernier && dernier.noeud === noeud) {
dernier.fin = place[1] + 1;
} else {
morceaux.push({ noeud: noeud, debut: place[1], fin: place[1] + 1 });
}
}
return morceaux;
});
/* du dernier au premier : les places des mots d'avant restent justes */
var elements = new Array(trouves.length);
for (var j = trouves.length - 1; j >= 0; j--) {
elements[j] = entoure(morceauxDe[j], j);
}
leveLesSignes();
coupe = { texte: texte, mots: mots, marquage: marquage, elements: elements };
return coupe;
}

/* Le reste du texte (ponctuation, lettres hors des mots) passe lui aussi
   au-dessus des fonds : voir ajouteStyle. */
function leveLesSignes() {
var texte = document.querySelector("td.texte");
if (!texte) {
return;
}
var it = document.createTreeWalker(texte, NodeFilter.SHOW_TEXT);
var seuls = [];
for (var n = it.nextNode(); n; n = it.nextNode()) {
if (/\S/.test(n.nodeValue) && !n.parentNode.closest("font,.orvane-mot,script,style")) {
seuls.push(n);
}
}
seuls.forEach(function (n) {
var span = document.createElement("span");
span.className = "orvane-signe";
n.parentNode.insertBefore(span, n);
span.appendChild(n);
});
}

function efface() {
var lus = document.querySelectorAll("." + LU);
for (var i = 0; lus.length > i; i++) {
lus[i].classList.remove(LU);
}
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
if (!els) {
return "";
}
motLu = i;
var ecrit = "";
for (var k = 0; els.length > k; k++) {
els[k].classList.add(LU);
ecrit += els[k].textContent;
}
montre(els[0]);
return ecrit;
}

document.addEventListener("click", function (e) {
var cible = e.target && e.target.closest ? e.target.closest("[" + ATTR + "]") : null;
if (cible && auClic) {
auClic(parseInt(cible.getAttribute(ATTR), 10));
}
}, true);

window.OrvaneMots = {
prepare: function () {
var c = prepare();
return { texte: c.texte, mots: c.mots, marquage: c.marquage };
},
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
choisitVoix();
if (synth.addEventListener) {
synth.addEventListener("voiceschanged", choisitVoix);
}
}

if (document.readyState === "loading") {
document.addEventListener("DOMContentLoaded", boutonDeLaPage);
} else {
boutonDeLaPage();
}
})();
