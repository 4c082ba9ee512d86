// The command channel: the only code that sends commands to the shell. It runs in a script
// world of its own, top frame only, at document start. Why a world of its own:
// - the page's Content-Security-Policy binds the page's world only, so a company page that
//   sends `connect-src 'self'` cannot cut the bridge off its commands;
// - the engine still sends the frame's real Origin header with these requests, and the
//   shell admits or refuses each command on that header alone (core/command_channel.cpp);
// - page script cannot see or replace anything here: this world's fetch, XMLHttpRequest,
//   JSON and Promise are its own.
// The page's world reaches this one only through a detached element that kanal_sayfa.js
// creates and hands over at document start, before any page script runs. Events on a
// detached element reach nobody else, so the page can neither listen in nor speak on it.
//
// The bridge's notification poll is sent from here too. In the page's world a page could
// bend it, whatever the bridge captured: the engine reads the request's options and
// headers through Object.prototype, and it resolves fetch's promise with the Response by
// asking the Response for `then`, so a page that defines Object.prototype.then hands the
// bridge an answer of its own making. Here nothing of the page's is consulted, and the
// page's Content-Security-Policy does not apply either (it binds the page's world only):
// the company server gets the same request from every page.
(function () {
  "use strict";
  // The channel's origin, filled in from the build settings when the program is built.
  var KANAL = __LV_KANAL__;
  var send = fetch;
  var Xhr = XMLHttpRequest;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var Custom = CustomEvent;
  var dispatch = Function.prototype.call.bind(EventTarget.prototype.dispatchEvent);
  var listen = Function.prototype.call.bind(EventTarget.prototype.addEventListener);
  var unlisten = Function.prototype.call.bind(EventTarget.prototype.removeEventListener);
  var detail = Function.prototype.call.bind(
    Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get
  );
  var relatedTarget = Function.prototype.call.bind(
    Object.getOwnPropertyDescriptor(MouseEvent.prototype, "relatedTarget").get
  );
  var port = null;
  var TOKEN = /^[0-9a-f]{64}$/;
  var POLL = "masaustu-bildirim";

  // The messages are described in kanal_sayfa.js.
  function answer(id, ok, text, status) {
    if (port !== null) {
      dispatch(port, new Custom("lvkanal-cevap", { detail: stringify({ id: id, ok: ok, status: status, text: text }) }));
    }
  }

  // Only ever this one request: to the frame's own origin (an http(s) page), to the poll's
  // endpoint, with a token. The answer goes back as status and text; ok false: no answer.
  function poll(id, address, token) {
    var origin = location.origin;
    var allowed =
      (location.protocol === "https:" || location.protocol === "http:") &&
      typeof address === "string" &&
      address.slice(0, origin.length + 1) === origin + "/" &&
      address.slice(-POLL.length) === POLL &&
      typeof token === "string" &&
      TOKEN.test(token);
    if (!allowed) {
      answer(id, false, "", 0);
      return;
    }
    send(address, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: '{"jeton":"' + token + '"}',
      // The token alone speaks for the device: the user's cookies for the company stay
      // behind, so the poll can never act in the name of the session signed in there.
      credentials: "omit",
      cache: "no-store",
    })
      .then(function (response) {
        var status = response.status;
        if (status < 200 || status > 299) {
          answer(id, true, "", status);
          return undefined;
        }
        return response.text().then(function (text) {
          answer(id, true, text, status);
        });
      })
      .catch(function () {
        answer(id, false, "", 0);
      });
  }

  function request(event) {
    var message;
    try {
      message = parse(String(detail(event)));
    } catch (e) {
      return;
    }
    if (message === null || typeof message !== "object") return;
    var id = message.id;
    if (message.poll !== undefined) {
      poll(id, message.poll, message.jeton);
      return;
    }
    command(id, String(message.komut), String(message.body));
  }

  // A command goes as an XMLHttpRequest, not a fetch: the engine sends the same POST with
  // the same Origin header, and answers it sooner (the round trip's largest cost beside the
  // bare request was this world's fetch). A string body makes it text/plain: no preflight,
  // the Origin header decides. No cookie or HTTP authentication goes to the shell: without
  // withCredentials a request to another origin carries none, and the channel is always
  // another origin than the page (the window never opens an address of its scheme). POST answers are never kept
  // in a cache, and the shell's say no-store besides.
  function command(id, name, body) {
    var xhr = new Xhr();
    // The name is encoded as one path segment, so that a '/', '?', '#' or '..' in it cannot
    // turn the request into another address of the channel than the command it names.
    xhr.open("POST", KANAL + "/" + encodeURIComponent(name));
    xhr.onload = function () {
      var status = xhr.status;
      answer(id, status >= 200 && status <= 299, xhr.responseText, status);
    };
    xhr.onerror = xhr.onabort = xhr.ontimeout = function () {
      answer(id, false, stringify("the command channel did not answer"), 0);
    };
    xhr.send(body);
  }

  function close() {
    if (port !== null) {
      unlisten(port, "lvkanal-istek", request);
      unlisten(port, "lvkanal-kapat", close);
      port = null;
    }
  }

  // The page side hands over its element once. Whichever of the two scripts runs second
  // completes the hand-over: the engine does not promise an order between worlds.
  function connect(event) {
    var offered = relatedTarget(event);
    if (port !== null || !(offered instanceof Element)) {
      return;
    }
    unlisten(document, "lvkanal-bagla", connect, true);
    port = offered;
    listen(port, "lvkanal-istek", request);
    listen(port, "lvkanal-kapat", close);
    dispatch(port, new Event("lvkanal-tamam"));
  }

  listen(document, "lvkanal-bagla", connect, true);
  dispatch(document, new Event("lvkanal-hazir"));
})();
