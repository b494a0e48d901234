// The page side of the web host (src/platform/backend/web_host.cpp), linked in with --js-library:
// the listeners that feed the engine, window.shatterloop, the sound contexts, vibration, the
// canvas's layout and the page address. The functions named sl_page_* are called from C++;
// those they call back, Module._sl_web_*, are the C++ side's exports.
mergeInto(LibraryManager.library, {
  // Installs the pointer, visibility, gesture and WebGL context listeners, and window.shatterloop
  // for scripts and bug reports.
  sl_page_install_hooks__deps: ['$GL'],
  sl_page_install_hooks: function(selectorText) {
    var canvas = document.querySelector(UTF8ToString(selectorText));
    var call = function(name, ret, types, args) { return Module.ccall(name, ret, types, args); };

    // The engine follows one finger, as the touch library does: the first one down.
    var finger = null;
    var send = function(kind, e) {
      var r = canvas.getBoundingClientRect();
      Module._sl_web_pointer(kind, e.clientX - r.left, e.clientY - r.top, r.width, r.height);
    };
    canvas.addEventListener('pointerdown', function(e) {
      if (finger !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      finger = e.pointerId;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      send(0, e);
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function(e) {
      if (finger === null ? e.pointerType === 'mouse' : e.pointerId === finger) send(2, e);
    });
    canvas.addEventListener('pointerup', function(e) {
      if (e.pointerId !== finger) return;
      finger = null;
      send(1, e);
    });
    canvas.addEventListener('pointercancel', function(e) {
      if (e.pointerId !== finger) return;
      finger = null;
      send(3, e);
    });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });

    document.addEventListener('visibilitychange', function() {
      Module._sl_web_visibility(document.hidden ? 0 : 1);
    });

    // Sound may start only inside a gesture; these are the events that count as one.
    var gestures = ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'];
    var unlock = function() {
      if (!Module._sl_web_unlock_audio()) return;
      gestures.forEach(function(t) { document.removeEventListener(t, unlock, true); });
    };
    gestures.forEach(function(t) { document.addEventListener(t, unlock, true); });

    canvas.addEventListener('webglcontextlost', function(e) {
      e.preventDefault();  // without it the browser never restores the context
      Module._sl_web_context_lost(1);
    });
    canvas.addEventListener('webglcontextrestored', function() {
      // A restored context starts with no extension switched on, and Emscripten switches them
      // on only when it makes a context: ask it again.
      if (typeof GL !== 'undefined' && GL.currentContext) {
        GL.currentContext.initExtensionsDone = false;
        GL.initExtensions(GL.currentContext);
      }
      Module._sl_web_context_lost(0);
    });

    var parse = function(text) { return text ? JSON.parse(text) : null; };
    // Places on the canvas are told in the page's CSS pixels, as pointer events count them.
    var onPage = function(place) {
      if (!place) return null;
      var r = canvas.getBoundingClientRect();
      place.x += r.left;
      place.y += r.top;
      return place;
    };
    window.shatterloop = Object.freeze({
      state: function() { return parse(call('sl_web_state', 'string', [], [])); },
      stats: function() { return parse(call('sl_web_stats', 'string', [], [])); },
      widgetRect: function(name) {
        return onPage(parse(call('sl_web_widget_rect', 'string', ['string'], [String(name)])));
      },
      objectPoint: function(name) {
        return onPage(parse(call('sl_web_object_point', 'string', ['string'], [String(name)])));
      },
    });
  },

  // The sound contexts Emscripten's OpenAL made, each once.
  $slAudioContexts: function() {
    var contexts = [];
    if (typeof AL === 'undefined' || !AL.contexts) return contexts;
    for (var id in AL.contexts) {
      var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
      if (ctx) contexts.push(ctx);
    }
    return contexts;
  },

  // 1 once every sound context runs (or there are none to wait for), else asks the suspended
  // ones to resume and returns 0.
  sl_page_resume_audio__deps: ['$slAudioContexts'],
  sl_page_resume_audio: function() {
    var running = true;
    slAudioContexts().forEach(function(ctx) {
      if (ctx.state === 'running' || ctx.state === 'closed') return;
      running = false;
      ctx.resume();
    });
    return running ? 1 : 0;
  },

  sl_page_suspend_audio__deps: ['$slAudioContexts'],
  sl_page_suspend_audio: function() {
    slAudioContexts().forEach(function(ctx) {
      if (ctx.state === 'running') ctx.suspend();
    });
  },

  // The state of the first sound context, in memory the caller frees: "none" before the first
  // gesture opened one.
  sl_page_audio_state__deps: ['$slAudioContexts', '$stringToNewUTF8'],
  sl_page_audio_state: function() {
    var contexts = slAudioContexts();
    return stringToNewUTF8(contexts.length ? contexts[0].state : 'none');
  },

  sl_page_vibrate: function(ms) {
    // Before the page's first gesture browsers refuse, with a console warning per call.
    var active = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (active && typeof navigator.vibrate === 'function') navigator.vibrate(ms);
  },

  // What the host reads every frame to follow resizes, turns and zooms, in one call: into
  // out[0..6] the canvas's CSS width and height, the device pixel ratio, and the page's safe-area
  // insets (its #safe-area probe is padded with them) where they overlap the canvas, in CSS
  // pixels: left, top, right, bottom. The elements are looked up once, while they stay on the page.
  $slLayoutElements: {},
  sl_page_canvas_layout__deps: ['$slLayoutElements'],
  sl_page_canvas_layout: function(selectorText, out) {
    var found = slLayoutElements;
    if (!found.canvas || !found.canvas.isConnected) {
      found.canvas = document.querySelector(UTF8ToString(selectorText));
    }
    if (!found.probe || !found.probe.isConnected) found.probe = document.getElementById('safe-area');
    var canvas = found.canvas, probe = found.probe;
    var at = out >> 3;
    var r = canvas ? canvas.getBoundingClientRect() : null;
    HEAPF64[at] = r ? r.width : 0;
    HEAPF64[at + 1] = r ? r.height : 0;
    HEAPF64[at + 2] = window.devicePixelRatio || 1;
    var edges = [0, 0, 0, 0];
    if (probe && r) {
      var cs = getComputedStyle(probe);
      var vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
      edges = [parseFloat(cs.paddingLeft) - r.left, parseFloat(cs.paddingTop) - r.top,
               parseFloat(cs.paddingRight) - (vw - r.right),
               parseFloat(cs.paddingBottom) - (vh - r.bottom)];
    }
    for (var i = 0; i < 4; i++) HEAPF64[at + 3 + i] = Math.max(0, edges[i] || 0);
  },

  // The value of a parameter of the page address's query, or "", in memory the caller frees.
  sl_page_query_parameter__deps: ['$stringToNewUTF8'],
  sl_page_query_parameter: function(name) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || '';
    return stringToNewUTF8(value);
  },
});
