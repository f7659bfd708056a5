// Reading ruler of the pupil's reader: the text line under the pointer stays
// clear in a soft band, the lines above and below are dimmed. Added by the
// reader to every page it shows; the page files never change.
// The reader puts "var ORVANE_REGLE_ACTIVE = true|false;" in front of it.
(function () {
    'use strict';
    if (window.orvaneRegle)
        return;

    var active = typeof ORVANE_REGLE_ACTIVE !== 'undefined' && ORVANE_REGLE_ACTIVE === true;
    var lines = null;      // text lines in document coordinates, top to bottom
    var chosen = -1;       // index of the line in the band
    var pointer = null;    // last pointer position (viewport coordinates)
    var byKeyboard = false; // moved by ↑/↓ since the pointer last moved
    var above = null, band = null, below = null;
    var refreshing = false;
    var measuredHeight = 0; // document height when the lines were measured
    var scale = window.devicePixelRatio; // follows the reader's zoom

    var STYLE =
        '#orvane-regle-haut,#orvane-regle-bande,#orvane-regle-bas{position:fixed;left:0;' +
        'right:0;margin:0;padding:0;border:0;pointer-events:none;z-index:2147483000;' +
        'display:none;}' +
        '#orvane-regle-haut,#orvane-regle-bas{background:rgba(40,40,60,0.40);}' +
        '#orvane-regle-bande{background:rgba(255,214,90,0.16);' +
        'box-shadow:0 0 0 1px rgba(230,160,0,0.55),0 0 14px 3px rgba(255,200,60,0.45);}' +
        // The spoken word of the read-aloud highlight stays above the dimming.
        '.orvane-mot-lu{position:relative;z-index:2147483600 !important;}';

    function isOurs(node) {
        return node && node.id && node.id.indexOf('orvane-regle') === 0;
    }

    function create() {
        // A page cut while it loads may have no root element yet.
        if ((band && band.isConnected) || !document.documentElement)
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
        above = div('orvane-regle-haut');
        band = div('orvane-regle-bande');
        below = div('orvane-regle-bas');
    }

    function transparent(colour) {
        return colour === 'transparent' || /rgba\([^)]*,\s*0\)$/.test(colour);
    }

    // Every visible text fragment gives a box per line it stands on; boxes that
    // share most of their height are one line (syllables in colour put each
    // syllable in its own tag).
    function measure() {
        var boxes = [];
        var root = document.body || document.documentElement;
        if (!root) {
            lines = [];
            return;
        }
        var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, null);
        var range = document.createRange();
        var sx = window.scrollY;
        for (var n = walker.nextNode(); n; n = walker.nextNode()) {
            if (!/\S/.test(n.nodeValue))
                continue;
            var el = n.parentElement;
            if (!el || /^(SCRIPT|STYLE|NOSCRIPT|TITLE)$/.test(el.tagName))
                continue;
            var cs = getComputedStyle(el);
            if (cs.visibility !== 'visible' || parseFloat(cs.fontSize) < 4 || transparent(cs.color))
                continue;
            range.selectNodeContents(n);
            var list = range.getClientRects();
            for (var i = 0; i < list.length; i++) {
                var r = list[i];
                if (r.width >= 1 && r.height >= 3)
                    boxes.push({top: r.top + sx, bottom: r.bottom + sx});
            }
        }
        boxes.sort(function (a, b) { return a.top - b.top || a.bottom - b.bottom; });
        var result = [];
        boxes.forEach(function (b) {
            var d = result[result.length - 1];
            if (d) {
                var shared = Math.min(d.bottom, b.bottom) - b.top;
                if (shared > 0.5 * Math.min(d.bottom - d.top, b.bottom - b.top)) {
                    d.bottom = Math.max(d.bottom, b.bottom);
                    return;
                }
            }
            result.push({top: b.top, bottom: b.bottom});
        });
        lines = result;
        measuredHeight = document.documentElement.scrollHeight;
    }

    function theLines() {
        if (!lines)
            measure();
        return lines;
    }

    // The line under a viewport height, or the nearest one (between two lines
    // of a widely spaced text).
    function lineAt(y) {
        var l = theLines(), docY = y + window.scrollY, best = -1, distance = Infinity;
        for (var i = 0; i < l.length; i++) {
            if (docY >= l[i].top && docY <= l[i].bottom)
                return i;
            var e = docY < l[i].top ? l[i].top - docY : docY - l[i].bottom;
            if (e < distance) {
                distance = e;
                best = i;
            }
        }
        return best;
    }

    function firstVisible() {
        var l = theLines();
        for (var i = 0; i < l.length; i++)
            if (l[i].bottom > window.scrollY)
                return i;
        return l.length ? 0 : -1;
    }

    function hide() {
        [above, band, below].forEach(function (d) {
            if (d)
                d.style.display = 'none';
        });
    }

    function show() {
        var l = theLines();
        if (!active || chosen < 0 || chosen >= l.length) {
            hide();
            return;
        }
        create();
        var top = l[chosen].top - window.scrollY, bottom = l[chosen].bottom - window.scrollY;
        var viewHeight = window.innerHeight;
        above.style.top = '0px';
        above.style.height = Math.max(0, top) + 'px';
        band.style.top = top + 'px';
        band.style.height = bottom - top + 'px';
        below.style.top = bottom + 'px';
        below.style.height = Math.max(0, viewHeight - bottom) + 'px';
        [above, band, below].forEach(function (d) { d.style.display = 'block'; });
    }

    function followPointer() {
        if (pointer && !byKeyboard)
            chosen = lineAt(pointer.y);
        else if (chosen < 0)
            chosen = firstVisible();
        show();
    }

    // The layout changed (fonts, pictures, zoom, read-aloud marks): measure again
    // and keep the same line when the keyboard chose it.
    function refresh() {
        refreshing = false;
        var previous = lines && chosen >= 0 ? lines[chosen] : null;
        var previousHeight = measuredHeight;
        lines = null;
        // A zoom changes page units: the still pointer is elsewhere in the page.
        if (window.devicePixelRatio !== scale) {
            if (pointer) {
                var f = scale / window.devicePixelRatio;
                pointer = {x: pointer.x * f, y: pointer.y * f};
            }
            scale = window.devicePixelRatio;
        }
        if (!active)
            return;
        if (byKeyboard && previous) {
            var l = theLines(), best = -1, distance = Infinity;
            // The same place in the text, as the text may wrap differently now.
            var target = previousHeight > 0
                            ? previous.top * measuredHeight / previousHeight : previous.top;
            for (var i = 0; i < l.length; i++) {
                var e = Math.abs(l[i].top - target);
                if (e < distance) {
                    distance = e;
                    best = i;
                }
            }
            chosen = best;
            show();
        } else {
            followPointer();
        }
    }

    function later() {
        if (!refreshing) {
            refreshing = true;
            window.requestAnimationFrame(refresh);
        }
    }

    function showLine(i) {
        var l = theLines()[i], marge = 8;
        if (l.top < window.scrollY + marge)
            window.scrollBy(0, l.top - window.scrollY - marge);
        else if (l.bottom > window.scrollY + window.innerHeight - marge)
            window.scrollBy(0, l.bottom - window.scrollY - window.innerHeight + marge);
    }

    function editable(target) {
        return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
    }

    document.addEventListener('mousemove', function (e) {
        // The engine repeats the last position when the page moves or is zoomed
        // under a still pointer; only a real move takes the band back from the
        // keys. Screen pixels (page units times the zoom) tell them apart.
        var z = window.devicePixelRatio;
        var still = pointer && Math.abs(pointer.x * scale - e.clientX * z) < 1.5 &&
                       Math.abs(pointer.y * scale - e.clientY * z) < 1.5;
        pointer = {x: e.clientX, y: e.clientY};
        if (z !== scale) {
            scale = z;
            lines = null;
        }
        if (still) {
            if (active && !byKeyboard)
                followPointer();
            return;
        }
        byKeyboard = false;
        if (active)
            followPointer();
    }, {capture: true, passive: true});

    window.addEventListener('scroll', function () {
        if (!active)
            return;
        if (byKeyboard)
            show();
        else
            followPointer();
    }, {passive: true});

    window.addEventListener('resize', later);
    window.addEventListener('load', later);
    if (document.fonts && document.fonts.ready)
        document.fonts.ready.then(later);

    window.addEventListener('keydown', function (e) {
        if (!active || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || editable(e.target))
            return;
        var step = e.key === 'ArrowDown' ? 1 : e.key === 'ArrowUp' ? -1 : 0;
        if (!step)
            return;
        e.preventDefault();
        e.stopPropagation();
        var l = theLines();
        if (!l.length)
            return;
        if (chosen < 0)
            chosen = firstVisible();
        else
            chosen = Math.max(0, Math.min(l.length - 1, chosen + step));
        byKeyboard = true;
        showLine(chosen);
        show();
    }, true);

    new MutationObserver(function (changes) {
        for (var i = 0; i < changes.length; i++) {
            var c = changes[i];
            var target = c.target.nodeType === 1 ? c.target : c.target.parentElement;
            if (isOurs(target))
                continue;
            if (c.type === 'childList') {
                var all = Array.prototype.slice.call(c.addedNodes).concat(
                    Array.prototype.slice.call(c.removedNodes));
                if (all.length && all.every(function (n) {
                        return isOurs(n) || n.id === 'orvane-regle-style';
                    }))
                    continue;
            }
            later();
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
        activer: function (on) {
            active = !!on;
            lines = null;
            if (active)
                followPointer();
            else
                hide();
        },
        // For the reader's tests: what the band shows, in viewport coordinates.
        etat: function () {
            var visible = active && band && band.style.display !== 'none';
            var r = visible ? band.getBoundingClientRect() : null;
            return {
                actif: active,
                visible: !!visible,
                ligne: chosen,
                lignes: theLines().length,
                top: r ? r.top : 0,
                bottom: r ? r.bottom : 0,
                hautBas: visible ? above.getBoundingClientRect().bottom : 0,
                basHaut: visible ? below.getBoundingClientRect().top : 0
            };
        }
    };

    if (active)
        followPointer();
})();
