// The command channel object, put on the page before the bridge runs. It keeps its own
// references so that a page replacing fetch or JSON later cannot reroute the calls.
(function () {
  "use strict";
  // The channel's origin, filled in from the build settings when the program is built.
  var KANAL = __LV_KANAL__;
  var send = window.fetch.bind(window);
  var stringify = JSON.stringify;
  var freeze = Object.freeze;
  function invoke(name, args) {
    var body;
    try {
      body = stringify(args === undefined ? {} : args);
    } catch (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    }
    // text/plain keeps the request simple: no preflight, the Origin header decides.
    return send(KANAL + "/" + encodeURIComponent(String(name)), {
      method: "POST",
      body: body,
      headers: { "Content-Type": "text/plain;charset=UTF-8" },
      cache: "no-store",
      credentials: "omit",
    }).then(function (response) {
      return response.json().then(function (value) {
        if (response.ok) return value;
        throw value;
      });
    });
  }
  Object.defineProperty(window, "__lvKanal", {
    value: freeze({ invoke: invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
