// The page's end of the command channel, in the page's world just before the bridge. It
// hands a detached element to the channel's own world (kanal.js) and offers the bridge
// `__lvKanal.invoke(name, args)`. kanal_son.js, right after the bridge, keeps the object
// only on pages where the bridge installed itself. Everything is taken at document start,
// so a page that later replaces fetch, JSON, Promise or event methods changes nothing
// that reaches the shell.
(function () {
  "use strict";
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var Promise_ = Promise;
  var Custom = CustomEvent;
  var Mouse = MouseEvent;
  var freeze = Object.freeze;
  var define = Object.defineProperty;
  var dispatch = Function.prototype.call.bind(EventTarget.prototype.dispatchEvent);
  var listen = Function.prototype.call.bind(EventTarget.prototype.addEventListener);
  var unlisten = Function.prototype.call.bind(EventTarget.prototype.removeEventListener);
  var detail = Function.prototype.call.bind(
    Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get
  );
  var port = document.createElement("lv-kanal");
  var connected = false;
  var keep = null; // null until kanal_son.js has spoken: then true or false
  var waiting = {};
  var next = 0;

  listen(port, "lvkanal-tamam", function () {
    connected = true;
  });
  listen(port, "lvkanal-cevap", function (event) {
    var message;
    try {
      message = parse(String(detail(event)));
    } catch (e) {
      return;
    }
    var call = waiting[message.n];
    if (!call) return;
    delete waiting[message.n];
    var value;
    try {
      value = parse(message.d);
    } catch (e) {
      call.reject(String(message.d));
      return;
    }
    (message.ok ? call.resolve : call.reject)(value);
  });

  function offer() {
    dispatch(document, new Mouse("lvkanal-bagla", { relatedTarget: port }));
    if (connected) {
      unlisten(document, "lvkanal-hazir", offer, true);
      if (keep === false) dispatch(port, new Event("lvkanal-kapat"));
    }
  }
  listen(document, "lvkanal-hazir", offer, true);
  offer();

  function invoke(name, args) {
    var body;
    try {
      body = stringify(args === undefined ? {} : args);
    } catch (e) {
      return Promise_.reject(String(e && e.message ? e.message : e));
    }
    if (!connected || keep !== true) {
      return Promise_.reject("the command channel is not open");
    }
    var id = ++next;
    return new Promise_(function (resolve, reject) {
      waiting[id] = { resolve: resolve, reject: reject };
      dispatch(port, new Custom("lvkanal-istek", { detail: stringify({ n: id, ad: String(name), g: body }) }));
    });
  }

  // Called once by kanal_son.js, which then removes this function from the page.
  function settle(bridged) {
    keep = bridged;
    if (!bridged) {
      delete window.__lvKanal;
      if (connected) dispatch(port, new Event("lvkanal-kapat"));
      // Not connected yet: the channel's world runs later in this same turn, and offer()
      // closes it again at once.
      return;
    }
    define(window, "__lvKanal", { value: window.__lvKanal, configurable: false, writable: false, enumerable: false });
  }

  define(window, "__lvKanal", { value: freeze({ invoke: invoke }), configurable: true, writable: false, enumerable: false });
  define(window, "__lvKanalSon", { value: settle, configurable: true, writable: false, enumerable: false });
})();
