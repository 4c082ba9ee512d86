// The demo company's application page: what a company page does with window.Capacitor.
// Text from anywhere goes in as text, never as markup.
'use strict';
(function () {
  const API = '/wp-json/lvk/v1/';
  const C = window.Capacitor;
  const el = id => document.getElementById(id);
  const write = (id, text) => { el(id).textContent = text; };
  const add = (id, text) => {
    const item = document.createElement('li');
    item.textContent = text;
    el(id).append(item);
  };
  const post = (endpoint, data) => fetch(API + endpoint, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(data),
  }).then(r => r.json().then(body => (r.ok ? body : Promise.reject(new Error(body.message)))));

  fetch(API + 'oturum').then(r => r.json()).then(s => {
    if (s.eposta) write('demo-oturum', 'signed in as ' + s.eposta);
  }).catch(() => {});

  if (!C || !C.lvMasaustu) {
    el('demo-kopru').hidden = false;
    write('demo-kopru', 'This page is not open in the Lumiveta program: there is no bridge.');
    return;
  }

  let token = '';
  C.nativeCallback('PushNotifications', 'addListener', { eventName: 'registration' }, data => {
    token = data.value;
    write('demo-jeton', token);
    post('masaustu-jeton', { jeton: token, platform: C.getPlatform() })
      .then(() => { el('demo-bildir').disabled = false; })
      .catch(e => write('demo-bildirim-durum', 'Registration failed: ' + e.message));
  });
  C.nativePromise('PushNotifications', 'requestPermissions')
    .then(() => C.nativePromise('PushNotifications', 'register'))
    .catch(e => write('demo-bildirim-durum', 'No notifications: ' + (e && e.message)));

  el('demo-bildirim-form').addEventListener('submit', event => {
    event.preventDefault();
    post('bildirim-kuyrukla', { jeton: token, baslik: el('demo-baslik').value, metin: 'From the demo page' })
      .then(() => write('demo-bildirim-durum', 'Queued: it shows within 30 seconds.'))
      .catch(e => write('demo-bildirim-durum', 'Not queued: ' + e.message));
  });
  window.addEventListener('lumiveta-masaustu-bildirim', event => {
    write('demo-bildirim-durum', 'The desktop read the queue: ' + event.detail.sayi + ' new.');
  });

  el('demo-disari-ac').addEventListener('click', () => {
    C.nativePromise('Browser', 'open', { url: el('demo-disari').href })
      .catch(e => write('demo-bildirim-durum', String(e)));
  });

  C.nativePromise('App', 'getLaunchUrl')
    .then(launch => write('demo-acilis', launch && launch.url ? launch.url : '(none)'))
    .catch(e => write('demo-acilis', String(e)));
  C.nativeCallback('App', 'addListener', { eventName: 'appUrlOpen' }, data => add('demo-baglantilar', data.url));
})();
