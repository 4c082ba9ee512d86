// Bridge script: injected into every page of the main window at document start.
(function () {
  "use strict";
  var AYAR = __LV_AYAR__;
  if (typeof window === "undefined") return;
  Object.defineProperty(window, "__lvAyar", { value: AYAR, configurable: false });
})();
