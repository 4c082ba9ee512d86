// Right after the bridge, still before any page script: the page keeps the command
// channel's object only when the bridge installed itself. Every other page ends up with
// nothing of ours, and the channel's own world stops listening.
(function () {
  "use strict";
  // The bridge has taken its own functions already; no page script may ever find them.
  delete window.__lvKanalKopru;
  var settle = window.__lvKanalSon;
  delete window.__lvKanalSon;
  if (typeof settle !== "function") return;
  var bridge = window.Capacitor;
  settle(Boolean(bridge && bridge.lvMasaustu === true));
})();
