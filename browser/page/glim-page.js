// The page's loader for the game's WebAssembly build: the player's storage (IndexedDB under /data),
// the page's service settings, the game's flags from the address, the back gesture, sound started
// at the first touch, offline play through the service worker, and what tests read of the page.
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const files = window.GLIM_FILES || {};
  const message = document.getElementById('message');
  const show = (text) => { message.textContent = text; message.style.display = text ? 'flex' : 'none'; };

  // The game's flags: ?level=N, ?map, ?drop, ?seed=N as on the desktop; ?scenario=URL runs a script.
  const args = [];
  for (const flag of ['level', 'seed']) if (params.has(flag)) args.push('--' + flag, params.get(flag));
  for (const flag of ['map', 'drop']) if (params.has(flag)) args.push('--' + flag);

  // The settings of the service the page came from (its key; the service's address is the page's own).
  async function pageSettings() {
    try {
      const answer = await fetch('settings.json', { cache: 'no-cache' });
      if (!answer.ok) return null;
      const settings = await answer.json();
      settings.serviceUrl = new URL('commonserver/service/', location.origin + '/').href;
      return JSON.stringify(settings);
    } catch (e) {
      return null;  // offline, or a page served without settings: the built-in defaults apply
    }
  }

  // ?scenario=URL (of the page's own service): the script, and the stage files its `stage N FILE`
  // lines name, fetched relative to it; they go to /scenario/ for the runner.
  // The sandbox's answers (store, login, ads...) as on the desktop: a sandbox.json beside the page,
  // when its service has one, replaces the one in the player's storage at each start.
  async function pageSandbox() {
    try {
      const answer = await fetch('sandbox.json', { cache: 'no-cache' });
      return answer.ok ? await answer.text() : null;
    } catch (e) {
      return null;
    }
  }

  async function scenarioFiles() {
    if (!params.has('scenario')) return null;
    const url = new URL(params.get('scenario'), location.href);
    if (url.origin !== location.origin) throw new Error('a scenario comes from the page\'s own service');
    const get = async (address, binary) => {
      const answer = await fetch(address, { cache: 'no-cache' });
      if (!answer.ok) throw new Error('no scenario file at ' + address.pathname);
      return binary ? new Uint8Array(await answer.arrayBuffer()) : answer.text();
    };
    const name = url.pathname.split('/').pop();
    const files = { [name]: await get(url, false) };
    for (const line of files[name].split('\n')) {
      const stage = /^\s*stage\s+\d+\s+([A-Za-z0-9_.\/-]+)\s*$/.exec(line);
      if (stage && !stage[1].split('/').includes('..')) files[stage[1]] = await get(new URL(stage[1], url), true);
    }
    return { name, files };
  }

  function mountStorage(sandbox) {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    Module.addRunDependency('glim-storage');
    FS.syncfs(true, (error) => {
      if (error) console.error('glim: the browser storage could not be read: ' + error);
      if (sandbox !== null) FS.writeFile('/data/sandbox.json', sandbox);
      Module.glimStorageReady = true;
      Module.removeRunDependency('glim-storage');
    });
  }

  // Browsers start sound only from a user's gesture: the first touch, click or key resumes it.
  function startSoundOnGesture() {
    const resume = () => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (context && context.state === 'suspended') context.resume();
      if (context && context.state === 'running') {
        for (const type of ['touchend', 'mousedown', 'keydown']) document.removeEventListener(type, resume, true);
      }
    };
    for (const type of ['touchend', 'mousedown', 'keydown']) document.addEventListener(type, resume, true);
  }

  // The browser's back gesture is the game's Back key; the page keeps one entry of its own to go back from.
  function catchBackGesture() {
    history.pushState({ glim: true }, '');
    window.addEventListener('popstate', () => {
      if (Module._glim_back && Module._glim_back()) history.pushState({ glim: true }, '');
    });
  }

  async function start() {
    const [settings, sandbox, scenario] = await Promise.all([pageSettings(), pageSandbox(), scenarioFiles()]);
    if (scenario !== null) args.push('--scenario', '/scenario/' + scenario.name);
    window.Module = {
      canvas: document.getElementById('canvas'),
      arguments: args,
      locateFile: (name) => files[name] || name,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [() => {
        mountStorage(sandbox);
        if (settings) FS.writeFile('/settings.json', settings);
        if (scenario !== null) {
          for (const [path, data] of Object.entries(scenario.files)) {
            let folder = '';
            for (const part of ('scenario/' + path).split('/').slice(0, -1)) {
              folder += '/' + part;
              if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
            }
            FS.writeFile('/scenario/' + path, data);
          }
        }
      }],
      onRuntimeInitialized: () => show(''),
      onAbort: (what) => show('The game stopped: ' + what),
    };
    // What tests read of the running game (frames, the screen's buttons and cells, the dump).
    const read = (call) => JSON.parse(Module.UTF8ToString(call()));
    window.glimStatus = () => read(Module._glim_status);
    window.glimScreen = () => read(Module._glim_screen);
    window.glimDump = () => read(Module._glim_dump);
    startSoundOnGesture();
    catchBackGesture();
    const script = document.createElement('script');
    script.src = files['glim.js'] || 'glim.js';
    script.onerror = () => show('The game could not be loaded.');
    document.body.appendChild(script);
  }

  if ('serviceWorker' in navigator && !params.has('no-offline')) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('glim: no offline play: ' + e));
  }
  start().catch((e) => show(String(e.message || e)));
})();
