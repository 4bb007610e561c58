// Runs on the page: a shared run's link (#run=<the run, gzip, base64url>), a kept run watched
// from the map's WATCH (?watch=LEVEL), a run file opened or dropped on the page, and the bar
// shown while watching (speed, share, download, open, back). The page reads this before the
// program starts: what it gives to watch becomes the program's --replay file, which the program
// checks exactly as the command line's --replay does.
'use strict';

(() => {
  // As the program's own bound on a replay: no run is read, packed or unpacked beyond it.
  const MAX_RUN_BYTES = 64 << 20;
  const TOO_LARGE = `it is larger than ${MAX_RUN_BYTES >> 20} MiB`;
  const WATCHED = '/watch.rep';  // where a shared or opened run is given to the program
  const SAVES = '/save';  // the page's save folder in the browser's storage (PageRuns.pre.js)

  class RunProblem extends Error {}

  function base64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new RunProblem('its text is not a run (it was cut short or changed)');
    if (text.length > MAX_RUN_BYTES / 3 * 4) throw new RunProblem(TOO_LARGE);
    let binary;
    try {
      binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (e) {
      throw new RunProblem('its text is not a run (it was cut short or changed)');
    }
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function readAll(stream, limit, tooLarge) {
    const reader = stream.getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) {
        reader.cancel().catch(() => {});
        throw new RunProblem(tooLarge);
      }
      parts.push(value);
    }
    const out = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  const isGzip = (bytes) => bytes.length >= 2 && bytes[0] === 0x1f && bytes[1] === 0x8b;

  // A run's text from a link or a file (a .nfrun is the recording's text as one gzip member):
  // inflated here, since the program has no inflater, and never beyond the bound (a small link
  // may inflate to gigabytes); a plain recording as it is.
  async function runText(bytes) {
    if (!isGzip(bytes)) {
      if (bytes.length > MAX_RUN_BYTES) throw new RunProblem(TOO_LARGE);
      return bytes;
    }
    if (!window.DecompressionStream) throw new RunProblem('this browser cannot inflate a compressed run');
    try {
      return await readAll(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip')), MAX_RUN_BYTES,
        `the compressed run inflates to more than ${MAX_RUN_BYTES >> 20} MiB`);
    } catch (e) {
      if (e instanceof RunProblem) throw e;
      throw new RunProblem('the compressed run is damaged (cut short or changed)');
    }
  }

  async function gzip(bytes) {
    return readAll(new Blob([bytes]).stream().pipeThrough(new CompressionStream('gzip')), MAX_RUN_BYTES,
      TOO_LARGE);
  }

  const pageAddress = () => location.origin + location.pathname;
  const keptPath = (level) => SAVES + '/runs/' + (level > 0 ? 'level' + level + '.rep' : 'endless.rep');
  const runName = (level) => (level > 0 ? 'level' + level : 'endless');

  // What the address asks to watch: {kind: 'shared' | 'kept', level}, or null.
  function askedFor() {
    const fragment = /^#run=(.*)$/s.exec(location.hash);
    if (fragment) return { kind: 'shared', text: fragment[1] };
    const watch = new URLSearchParams(location.search).get('watch');
    if (watch !== null && /^\d{1,3}$/.test(watch)) return { kind: 'kept', level: Number(watch) };
    return null;
  }

  const runs = {
    watching: null,  // what is shown: {kind, level, text}, null while the game is played
    arguments: null,  // the program's command line while watching
    bytes: null,  // a shared run's text, written to WATCHED before the program starts
    problem: '',  // why the run asked for cannot be played
  };

  function say(text) {
    if (window.nfPage && window.nfPage.notice) window.nfPage.notice(text);
  }

  // The run asked for, made ready for the program before it starts.
  runs.ready = (async () => {
    const asked = askedFor();
    if (!asked) return;
    try {
      if (asked.kind === 'shared') {
        runs.bytes = await runText(fromBase64url(asked.text.trim()));
        runs.arguments = ['--replay', WATCHED];
      } else {
        runs.arguments = ['--replay', keptPath(asked.level)];
      }
      runs.watching = asked;
    } catch (e) {
      runs.problem = 'This run cannot be played: ' + (e instanceof RunProblem ? e.message : String(e)) + '.';
      history.replaceState(null, '', pageAddress());
    }
  })();

  // The program could not play the file (too large, not a run, options a run never carries).
  runs.refused = (why) => {
    runs.problem = 'This run cannot be played: ' + why.replace(/^\/[^:]*: /, '') + '.';
    runs.watching = null;
    history.replaceState(null, '', pageAddress());
    say(runs.problem);
  };

  // The run being watched, as its recording's text.
  async function watchedText() {
    if (!runs.watching) return null;
    if (runs.watching.kind === 'shared') return Module.FS.readFile(WATCHED);
    return Module.FS.readFile(keptPath(runs.watching.level));
  }

  // A link that plays this run on any phone (the run packed in the fragment, never sent to a
  // server).
  runs.shareLink = async () => {
    const text = await watchedText();
    return text ? pageAddress() + '#run=' + base64url(await gzip(text)) : '';
  };

  async function share() {
    try {
      const url = await runs.shareLink();
      if (navigator.share) {
        try {
          await navigator.share({ title: 'Nebula Flock: watch my run', url });
          return;
        } catch (e) {
          if (e && e.name === 'AbortError') return;
        }
      }
      await navigator.clipboard.writeText(url);
      say('The link to this run is copied: send it to anyone to watch it.');
    } catch (e) {
      say('The link cannot be made here: ' + (e && e.message ? e.message : e));
    }
  }

  async function download() {
    const text = await watchedText();
    if (!text) return;
    const name = runs.watching.kind === 'kept' ? runName(runs.watching.level) : 'shared-run';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([await gzip(text)], { type: 'application/octet-stream' }));
    link.download = name + '.nfrun';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // A run file (.nfrun or a plain recording) opened or dropped: played from its own link.
  async function openFile(file) {
    try {
      if (file.size > MAX_RUN_BYTES) throw new RunProblem(TOO_LARGE);
      const text = await runText(new Uint8Array(await file.arrayBuffer()));
      history.replaceState(null, '', pageAddress() + '#run=' + base64url(await gzip(text)));
      location.reload();
    } catch (e) {
      say('The file ' + file.name + ' cannot be played: ' + (e instanceof RunProblem ? e.message : String(e)) + '.');
    }
  }
  const chooser = document.createElement('input');
  chooser.type = 'file';
  chooser.accept = '.nfrun,.rep';
  chooser.hidden = true;
  chooser.addEventListener('change', () => chooser.files[0] && openFile(chooser.files[0]));
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer.files[0]) openFile(e.dataTransfer.files[0]);
  });
  // A link pasted into this tab's address bar changes only the fragment: it is played as well.
  window.addEventListener('hashchange', () => { if (/^#run=/.test(location.hash)) location.reload(); });

  // The map's WATCH: the kept run is played on a page of its own; BACK returns to the map.
  runs.watchKept = (level) => location.assign(pageAddress() + '?watch=' + level);

  function back() {
    location.assign(pageAddress() + (runs.watching.kind === 'kept' ? '?start=map' : ''));
  }

  // The bar under the picture while a run plays.
  function showBar() {
    const bar = document.createElement('div');
    bar.id = 'watchbar';
    bar.setAttribute('role', 'toolbar');
    const button = (label, title, action) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.title = title;
      b.addEventListener('click', action);
      bar.appendChild(b);
      return b;
    };
    // One button steps through the speeds, so that every button stays wide enough for a finger
    // on the smallest phone.
    const speeds = [1, 2, 4];
    let speed = 0;
    const speedButton = button('1×', 'Speed: 1×, 2× or 4×', () => {
      speed = (speed + 1) % speeds.length;
      Module._nf_watch_speed(speeds[speed]);
      speedButton.textContent = speeds[speed] + '×';
    });
    speedButton.id = 'watch-speed';
    button('SHARE', 'A link that plays this run', share).id = 'watch-share';
    button('SAVE', 'Download this run as a .nfrun file', download).id = 'watch-save';
    button('OPEN', 'Watch a .nfrun file', () => chooser.click()).id = 'watch-open';
    button('BACK', 'Back to the game', back).id = 'watch-back';
    bar.appendChild(chooser);
    document.body.appendChild(bar);
    document.body.classList.add('watching');
    window.dispatchEvent(new Event('resize'));  // the picture makes room for the bar
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') back();
      const asked = ['1', '2', '4'].indexOf(e.key);
      if (asked >= 0) {
        speed = (asked + speeds.length - 1) % speeds.length;
        speedButton.click();
      }
    });
    // The end of the run, or the frame where this build stopped playing it the same.
    const watchEnd = setInterval(() => {
      const state = JSON.parse(Module.ccall('nf_watch_state', 'string'));
      if (!state || !state.over) return;
      clearInterval(watchEnd);
      runs.over = state;
      say(state.mismatch
        ? 'This run was made by another version of the game and no longer plays the same here: it stops at frame ' +
          state.frame + '.'
        : 'The run is over. SHARE sends it, BACK returns to the game.');
    }, 250);
  }

  // Called by the page once the program runs.
  runs.started = () => {
    if (runs.problem) say(runs.problem);
    if (runs.watching) showBar();
  };

  window.nfRuns = runs;
})();
