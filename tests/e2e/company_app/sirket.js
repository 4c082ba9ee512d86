// A company page's script written as companies write theirs: the official Capacitor
// packages and nothing of the desktop shell's own. The end-to-end tests call the plugins
// through `window.sirket` as the page's code would and read what its listeners heard.
import { Capacitor } from "@capacitor/core";
import { App } from "@capacitor/app";
import { Browser } from "@capacitor/browser";
import { PushNotifications } from "@capacitor/push-notifications";

const plugins = { App, PushNotifications };
const heard = [];
const handles = {};

// Registers a listener the documented way (awaiting its handle) under `name`, which then
// holds the handle; what it hears is kept with the name.
async function listen(name, plugin, event) {
  handles[name] = await plugins[plugin].addListener(event, (data) => {
    heard.push([name, data === undefined ? null : data]);
  });
  return name;
}

window.sirket = { core: CORE_VERSION, Capacitor, App, Browser, PushNotifications, heard, handles, listen };
