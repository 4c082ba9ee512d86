// The page's end of the command channel, in the page's world just before the bridge. It
// hands a detached element to the channel's own world (kanal.js) and offers two ways to it:
// the page-side object `__lvKanal.invoke(name, args)`, which kanal_son.js keeps only on
// pages where the bridge installed itself, and the bridge's own functions under
// `__lvKanalKopru` (a command, the poll, and the JSON string writer below), which the bridge
// takes at installation and which are gone before any page script exists. Everything is taken at document start, so a page that later replaces
// fetch, JSON, Promise or event methods changes nothing that reaches the shell.
//
// Warning: a page may also define properties on Object.prototype and Promise.prototype at
// any time, and JSON.stringify (toJSON), promise resolution (then, constructor) and the
// reading of option objects consult them. So every message is written here as text by our
// own serialiser, the objects we read or hand to the engine have no prototype, and the
// bridge's functions take and give text through callbacks, never through a promise.
//
// Messages between the two worlds are JSON text on the element:
//   to the channel's world:  {"id", "komut", "body"}   a command and its arguments' JSON text
//                            {"id", "poll", "jeton"}    the notification poll's address and token
//   back to this one:        {"id", "ok", "status", "text"}
(function () {
  "use strict";
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var Text = String;
  var Promise_ = Promise;
  var rejected = Function.prototype.bind.call(Promise.reject, Promise);
  var Custom = CustomEvent;
  var Mouse = MouseEvent;
  var Plain = Event;
  var freeze = Object.freeze;
  var define = Object.defineProperty;
  var create = Object.create;
  var codeAt = Function.prototype.call.bind(String.prototype.charCodeAt);
  var slice = Function.prototype.call.bind(String.prototype.slice);
  var own = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  var dispatch = Function.prototype.call.bind(EventTarget.prototype.dispatchEvent);
  var listen = Function.prototype.call.bind(EventTarget.prototype.addEventListener);
  var unlisten = Function.prototype.call.bind(EventTarget.prototype.removeEventListener);
  var detail = Function.prototype.call.bind(
    Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get
  );
  var port = document.createElement("lv-kanal");
  var connected = false;
  var keep = null; // null until kanal_son.js has spoken: then true or false
  var waiting = create(null); // message id → function (ok, status, text)
  var next = 0;
  var HEX = "0123456789abcdef";

  function shortEscape(c) {
    switch (c) {
      case 8: return "\\b";
      case 9: return "\\t";
      case 10: return "\\n";
      case 12: return "\\f";
      case 13: return "\\r";
      default: return "\\u00" + HEX[c >> 4] + HEX[c & 15];
    }
  }

  // The JSON text of the string s, exactly as JSON.stringify writes it (a lone surrogate
  // escaped), made without anything a page can replace or define. The bridge writes its
  // messages with it too.
  function jsonString(s) {
    var out = '"';
    var from = 0;
    for (var i = 0; i < s.length; i++) {
      var c = codeAt(s, i);
      var escaped = null;
      if (c === 0x22) escaped = '\\"';
      else if (c === 0x5c) escaped = "\\\\";
      else if (c < 0x20) escaped = shortEscape(c);
      else if (c >= 0xd800 && c <= 0xdfff) {
        var low = i + 1 < s.length ? codeAt(s, i + 1) : 0;
        if (c <= 0xdbff && low >= 0xdc00 && low <= 0xdfff) {
          i++;
          continue;
        }
        escaped = "\\u" + HEX[c >> 12] + HEX[(c >> 8) & 15] + HEX[(c >> 4) & 15] + HEX[c & 15];
      }
      if (escaped !== null) {
        out += slice(s, from, i) + escaped;
        from = i + 1;
      }
    }
    return out + slice(s, from) + '"';
  }

  // An event's options with nothing inherited (bubbles, composed… stay at their defaults).
  function options(name, value) {
    var o = create(null);
    o[name] = value;
    return o;
  }

  function send(text) {
    dispatch(port, new Custom("lvkanal-istek", options("detail", text)));
  }

  listen(port, "lvkanal-tamam", function () {
    connected = true;
  });
  listen(port, "lvkanal-cevap", function (event) {
    var message;
    try {
      message = parse(Text(detail(event)));
    } catch (e) {
      return;
    }
    if (message === null || typeof message !== "object" || !own(message, "id")) return;
    var done = waiting[message.id];
    if (typeof done !== "function") return;
    delete waiting[message.id];
    var ok = own(message, "ok") && message.ok === true;
    var status = own(message, "status") && typeof message.status === "number" ? message.status : 0;
    var text = own(message, "text") && typeof message.text === "string" ? message.text : "";
    try {
      done(ok, status, text);
    } catch (e) {
      // The caller's fault stays with the caller; the channel goes on.
    }
  });

  function offer() {
    dispatch(document, new Mouse("lvkanal-bagla", options("relatedTarget", port)));
    if (connected) {
      unlisten(document, "lvkanal-hazir", offer, true);
      if (keep === false) dispatch(port, new Plain("lvkanal-kapat"));
    }
  }
  listen(document, "lvkanal-hazir", offer, true);
  offer();

  function open() {
    return connected && keep === true;
  }

  // One command: `body` is the JSON text of its arguments; `done(ok, status, text)` gets
  // the answer's JSON text (the command's error text when ok is false).
  function command(name, body, done) {
    if (!open()) {
      done(false, 0, jsonString("the command channel is not open"));
      return;
    }
    var id = ++next;
    waiting[id] = done;
    send('{"id":' + id + ',"komut":' + jsonString(Text(name)) + ',"body":' + jsonString(Text(body)) + "}");
  }

  // The notification poll, made by the channel's world to this frame's own origin;
  // `done(ok, status, text)` gets the status and the body text (ok false: no answer).
  function poll(address, token, done) {
    if (!open()) {
      done(false, 0, "");
      return;
    }
    var id = ++next;
    waiting[id] = done;
    send('{"id":' + id + ',"poll":' + jsonString(Text(address)) + ',"jeton":' + jsonString(Text(token)) + "}");
  }

  // The page's own calls: its arguments are serialised as it asks for, and the answer is
  // a value of its own to do with as it likes.
  function invoke(name, args) {
    var body;
    try {
      body = stringify(args === undefined ? {} : args);
    } catch (e) {
      return rejected(Text(e && e.message ? e.message : e));
    }
    if (!open()) {
      return rejected("the command channel is not open");
    }
    return new Promise_(function (resolve, reject) {
      command(Text(name), Text(body), function (ok, status, text) {
        var value;
        try {
          value = parse(text);
        } catch (e) {
          reject(text);
          return;
        }
        (ok ? resolve : reject)(value);
      });
    });
  }

  // Called once by kanal_son.js, which then removes this function from the page.
  function settle(bridged) {
    keep = bridged;
    if (!bridged) {
      delete window.__lvKanal;
      if (connected) dispatch(port, new Plain("lvkanal-kapat"));
      // Not connected yet: the channel's world runs later in this same turn, and offer()
      // closes it again at once.
      return;
    }
    define(window, "__lvKanal", { value: window.__lvKanal, configurable: false, writable: false, enumerable: false });
  }

  var forBridge = create(null);
  forBridge.komut = command;
  forBridge.yokla = poll;
  forBridge.jsonString = jsonString;
  define(window, "__lvKanal", { value: freeze({ invoke: invoke }), configurable: true, writable: false, enumerable: false });
  define(window, "__lvKanalKopru", { value: freeze(forBridge), configurable: true, writable: false, enumerable: false });
  define(window, "__lvKanalSon", { value: settle, configurable: true, writable: false, enumerable: false });
})();
