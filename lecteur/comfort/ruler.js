// Reading ruler of the pupil's reader: the text line under the pointer stays
// clear in a soft band, the lines above and below are dimmed. Added by the
// reader to every page it shows; the page files never change.
// The reader puts "var ORVANE_REGLE_ACTIVE = true|false;" in front of it.
(function () {
    'use strict';
    if (window.orvaneRegle)
        return;

    var actif = typeof ORVANE_REGLE_ACTIVE !== 'undefined' && ORVANE_REGLE_ACTIVE === true;
    var lignes = null;      // text lines in document coordinates, top to bottom
    var choisie = -1;       // index of the line in the band
    var pointeur = null;    // last pointer position (viewport coordinates)
    var parClavier = false; // moved by ↑/↓ since the pointer last moved
    var haut = null, bande = null, bas = null;
    var rafraichissement = false;
    var hauteurMesuree = 0; // document height when the lines were measured
    var echelle = window.devicePixelRatio; // follows the reader's zoom

    var STYLE =
        '#orvane-regle-haut,#orvane-regle-bande,#orvane-regle-bas{position:fixed;left:0;' +
        'right:0;margin:0;padding:0;border:0;pointer-events:none;z-index:2147483000;' +
        'display:none;}' +
        '#orvane-regle-haut,#orvane-regle-bas{background:rgba(40,40,60,0.40);}' +
        '#orvane-regle-bande{background:rgba(255,214,90,0.16);' +
        'box-shadow:0 0 0 1px rgba(230,160,0,0.55),0 0 14px 3px rgba(255,200,60,0.45);}' +
        // The spoken word of the read-aloud highlight stays above the dimming.
        '.orvane-mot-lu{position:relative;z-index:2147483600 !important;}';

    function estNotre(noeud) {
        return noeud && noeud.id && noeud.id.indexOf('orvane-regle') === 0;
    }

    function creer() {
        // A page cut while it loads may have no root element yet.
        if ((bande && bande.isConnected) || !document.documentElement)
            return;
        var style = document.createElement('style');
        style.id = 'orvane-regle-style';
        style.textContent = STYLE;
        (document.head || document.documentElement).appendChild(style);
        function div(id) {
            var d = document.createElement('div');
            d.id = id;
            d.setAttribute('aria-hidden', 'true');
            document.documentElement.appendChild(d);
            return d;
        }
        haut = div('orvane-regle-haut');
        bande = div('orvane-regle-bande');
        bas = div('orvane-regle-bas');
    }

    function transparent(couleur) {
        return couleur === 'transparent' || /rgba\([^)]*,\s*0\)$/.test(couleur);
    }

    // Every visible text fragment gives a box per line it stands on; boxes that
    // share most of their height are one line (syllables in colour put each
    // syllable in its own tag).
    function mesurer() {
        var boites = [];
        var racine = document.body || document.documentElement;
        if (!racine) {
            lignes = [];
            return;
        }
        var marche = document.createTreeWalker(racine, NodeFilter.SHOW_TEXT, null);
        var plage = document.createRange();
        var sx = window.scrollY;
        for (var n = marche.nextNode(); n; n = marche.nextNode()) {
            if (!/\S/.test(n.nodeValue))
                continue;
            var el = n.parentElement;
            if (!el || /^(SCRIPT|STYLE|NOSCRIPT|TITLE)$/.test(el.tagName))
                continue;
            var cs = getComputedStyle(el);
            if (cs.visibility !== 'visible' || parseFloat(cs.fontSize) < 4 || transparent(cs.color))
                continue;
            plage.selectNodeContents(n);
            var liste = plage.getClientRects();
            for (var i = 0; i < liste.length; i++) {
                var r = liste[i];
                if (r.width >= 1 && r.height >= 3)
                    boites.push({top: r.top + sx, bottom: r.bottom + sx});
            }
        }
        boites.sort(function (a, b) { return a.top - b.top || a.bottom - b.bottom; });
        var resultat = [];
        boites.forEach(function (b) {
            var d = resultat[resultat.length - 1];
            if (d) {
                var commun = Math.min(d.bottom, b.bottom) - b.top;
                if (commun > 0.5 * Math.min(d.bottom - d.top, b.bottom - b.top)) {
                    d.bottom = Math.max(d.bottom, b.bottom);
                    return;
                }
            }
            resultat.push({top: b.top, bottom: b.bottom});
        });
        lignes = resultat;
        hauteurMesuree = document.documentElement.scrollHeight;
    }

    function lesLignes() {
        if (!lignes)
            mesurer();
        return lignes;
    }

    // The line under a viewport height, or the nearest one (between two lines
    // of a widely spaced text).
    function ligneA(y) {
        var l = lesLignes(), doc = y + window.scrollY, meilleure = -1, ecart = Infinity;
        for (var i = 0; i < l.length; i++) {
            if (doc >= l[i].top && doc <= l[i].bottom)
                return i;
            var e = doc < l[i].top ? l[i].top - doc : doc - l[i].bottom;
            if (e < ecart) {
                ecart = e;
                meilleure = i;
            }
        }
        return meilleure;
    }

    function premiereVisible() {
        var l = lesLignes();
        for (var i = 0; i < l.length; i++)
            if (l[i].bottom > window.scrollY)
                return i;
        return l.length ? 0 : -1;
    }

    function cacher() {
        [haut, bande, bas].forEach(function (d) {
            if (d)
                d.style.display = 'none';
        });
    }

    function afficher() {
        var l = lesLignes();
        if (!actif || choisie < 0 || choisie >= l.length) {
            cacher();
            return;
        }
        creer();
        var top = l[choisie].top - window.scrollY, bottom = l[choisie].bottom - window.scrollY;
        var vue = window.innerHeight;
        haut.style.top = '0px';
        haut.style.height = Math.max(0, top) + 'px';
        bande.style.top = top + 'px';
        bande.style.height = bottom - top + 'px';
        bas.style.top = bottom + 'px';
        bas.style.height = Math.max(0, vue - bottom) + 'px';
        [haut, bande, bas].forEach(function (d) { d.style.display = 'block'; });
    }

    function suivrePointeur() {
        if (pointeur && !parClavier)
            choisie = ligneA(pointeur.y);
        else if (choisie < 0)
            choisie = premiereVisible();
        afficher();
    }

    // The layout changed (fonts, pictures, zoom, read-aloud marks): measure again
    // and keep the same line when the keyboard chose it.
    function rafraichir() {
        rafraichissement = false;
        var ancienne = lignes && choisie >= 0 ? lignes[choisie] : null;
        var ancienneHauteur = hauteurMesuree;
        lignes = null;
        // A zoom changes page units: the still pointer is elsewhere in the page.
        if (window.devicePixelRatio !== echelle) {
            if (pointeur) {
                var f = echelle / window.devicePixelRatio;
                pointeur = {x: pointeur.x * f, y: pointeur.y * f};
            }
            echelle = window.devicePixelRatio;
        }
        if (!actif)
            return;
        if (parClavier && ancienne) {
            var l = lesLignes(), meilleure = -1, ecart = Infinity;
            // The same place in the text, as the text may wrap differently now.
            var cible = ancienneHauteur > 0
                            ? ancienne.top * hauteurMesuree / ancienneHauteur : ancienne.top;
            for (var i = 0; i < l.length; i++) {
                var e = Math.abs(l[i].top - cible);
                if (e < ecart) {
                    ecart = e;
                    meilleure = i;
                }
            }
            choisie = meilleure;
            afficher();
        } else {
            suivrePointeur();
        }
    }

    function plusTard() {
        if (!rafraichissement) {
            rafraichissement = true;
            window.requestAnimationFrame(rafraichir);
        }
    }

    function montrerLigne(i) {
        var l = lesLignes()[i], marge = 8;
        if (l.top < window.scrollY + marge)
            window.scrollBy(0, l.top - window.scrollY - marge);
        else if (l.bottom > window.scrollY + window.innerHeight - marge)
            window.scrollBy(0, l.bottom - window.scrollY - window.innerHeight + marge);
    }

    function editable(cible) {
        return cible && (cible.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(cible.tagName));
    }

    document.addEventListener('mousemove', function (e) {
        // The engine repeats the last position when the page moves or is zoomed
        // under a still pointer; only a real move takes the band back from the
        // keys. Screen pixels (page units times the zoom) tell them apart.
        var z = window.devicePixelRatio;
        var immobile = pointeur && Math.abs(pointeur.x * echelle - e.clientX * z) < 1.5 &&
                       Math.abs(pointeur.y * echelle - e.clientY * z) < 1.5;
        pointeur = {x: e.clientX, y: e.clientY};
        if (z !== echelle) {
            echelle = z;
            lignes = null;
        }
        if (immobile) {
            if (actif && !parClavier)
                suivrePointeur();
            return;
        }
        parClavier = false;
        if (actif)
            suivrePointeur();
    }, {capture: true, passive: true});

    window.addEventListener('scroll', function () {
        if (!actif)
            return;
        if (parClavier)
            afficher();
        else
            suivrePointeur();
    }, {passive: true});

    window.addEventListener('resize', plusTard);
    window.addEventListener('load', plusTard);
    if (document.fonts && document.fonts.ready)
        document.fonts.ready.then(plusTard);

    window.addEventListener('keydown', function (e) {
        if (!actif || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || editable(e.target))
            return;
        var pas = e.key === 'ArrowDown' ? 1 : e.key === 'ArrowUp' ? -1 : 0;
        if (!pas)
            return;
        e.preventDefault();
        e.stopPropagation();
        var l = lesLignes();
        if (!l.length)
            return;
        if (choisie < 0)
            choisie = premiereVisible();
        else
            choisie = Math.max(0, Math.min(l.length - 1, choisie + pas));
        parClavier = true;
        montrerLigne(choisie);
        afficher();
    }, true);

    new MutationObserver(function (changements) {
        for (var i = 0; i < changements.length; i++) {
            var c = changements[i];
            var cible = c.target.nodeType === 1 ? c.target : c.target.parentElement;
            if (estNotre(cible))
                continue;
            if (c.type === 'childList') {
                var tous = Array.prototype.slice.call(c.addedNodes).concat(
                    Array.prototype.slice.call(c.removedNodes));
                if (tous.length && tous.every(function (n) {
                        return estNotre(n) || n.id === 'orvane-regle-style';
                    }))
                    continue;
            }
            plusTard();
            return;
        }
    }).observe(document, {
        childList: true,
        subtree: true,
        characterData: true,
        attributes: true,
        attributeFilter: ['class', 'style']
    });

    window.orvaneRegle = {
        activer: function (oui) {
            actif = !!oui;
            lignes = null;
            if (actif)
                suivrePointeur();
            else
                cacher();
        },
        // For the reader's tests: what the band shows, in viewport coordinates.
        etat: function () {
            var visible = actif && bande && bande.style.display !== 'none';
            var r = visible ? bande.getBoundingClientRect() : null;
            return {
                actif: actif,
                visible: !!visible,
                ligne: choisie,
                lignes: lesLignes().length,
                top: r ? r.top : 0,
                bottom: r ? r.bottom : 0,
                hautBas: visible ? haut.getBoundingClientRect().bottom : 0,
                basHaut: visible ? bas.getBoundingClientRect().top : 0
            };
        }
    };

    if (actif)
        suivrePointeur();
})();
