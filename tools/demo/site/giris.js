// The sign-in page: trades the one-time code from the query (and, after an e-mail sign-in,
// the verifier from the fragment) for a session, then goes on to the application page.
'use strict';
(function () {
  const status = text => { document.getElementById('demo-giris-durum').textContent = text; };
  const code = new URLSearchParams(location.search).get('mobil_kod') || '';
  const verifier = location.hash.startsWith('#~') ? location.hash.slice(2) : '';
  // Neither stays in the address or the history.
  history.replaceState(null, '', location.pathname);
  if (!code) {
    status('No sign-in code here. Sign in with your e-mail on the start page.');
    return;
  }
  fetch('/wp-json/lvk/v1/mobil-giris', {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ kod: code, dogrulayici: verifier }),
  }).then(r => r.json().then(body => {
    if (!r.ok) throw new Error(body.message);
    status('Signed in as ' + body.eposta + '.');
    location.replace('/uygulama/');
  })).catch(e => status('Not signed in: ' + e.message));
})();
