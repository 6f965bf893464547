// Opens every page that write_pages writes in headless Chromium and checks
// what a visitor sees: the page is read as UTF-8, every picture loads, every
// link leads to a file that exists, the title and the heading are the page
// title, every name written as text reads as the file's name, and the
// console stays free of errors.
//
//   node check_pages.mjs <write_pages program>
//
// CHROMIUM names the browser (default /usr/bin/chromium); KEEP_PAGES=1
// leaves the written pages in place and says where.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

const writePages = process.argv[2];
if (!writePages) {
  console.error('usage: node check_pages.mjs <write_pages program>');
  process.exit(2);
}
const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';

// Without the background-networking flags Chromium keeps trying to reach
// the network, which a closed test machine refuses.
const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

function isFile(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

function squeeze(text) {
  return text.replace(/\s+/g, ' ').trim();
}

// What the browser made of one page, gathered inside the page.
function readPage() {
  const heading = document.body ? document.body.querySelector('p') : null;
  return {
    encoding: document.characterSet,
    title: document.title,
    heading: heading ? heading.textContent.trim() : null,
    text: document.body ? document.body.innerText : '',
    images: Array.from(document.images, (img) => ({
      src: img.getAttribute('src'),
      url: img.src,
      complete: img.complete,
      naturalWidth: img.naturalWidth,
    })),
    links: Array.from(document.querySelectorAll('a[href]'), (a) => ({
      href: a.getAttribute('href'),
      url: a.href,
    })),
  };
}

async function checkPage(context, page) {
  const problems = [];
  const tab = await context.newPage();
  tab.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  tab.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  tab.on('requestfailed', (request) =>
    problems.push(`request failed: ${request.url()} (${request.failure()?.errorText})`));

  try {
    await tab.goto(pathToFileURL(page.file).href, { waitUntil: 'load' });
    const seen = await tab.evaluate(readPage);

    // Names and titles beyond ASCII read right only when the page is read as UTF-8.
    if (seen.encoding !== 'UTF-8') problems.push(`page read as ${seen.encoding}, not as UTF-8`);
    if (seen.title !== page.webtitle)
      problems.push(`title is ${JSON.stringify(seen.title)}, expected ${JSON.stringify(page.webtitle)}`);
    if (seen.heading !== page.webtitle)
      problems.push(`heading is ${JSON.stringify(seen.heading)}, expected ${JSON.stringify(page.webtitle)}`);

    if (seen.images.length !== page.images)
      problems.push(`${seen.images.length} images, expected ${page.images}`);
    for (const img of seen.images) {
      if (!img.complete || img.naturalWidth <= 0)
        problems.push(`image not shown: SRC=${JSON.stringify(img.src)} -> ${img.url}`);
    }

    if (seen.links.length !== page.links)
      problems.push(`${seen.links.length} links, expected ${page.links}`);
    for (const link of seen.links) {
      let target = null;
      try {
        const url = new URL(link.url);
        if (url.protocol === 'file:') target = fileURLToPath(url);
      } catch {
        // not a URL at all: reported below
      }
      if (!target || !isFile(target))
        problems.push(`link leads nowhere: HREF=${JSON.stringify(link.href)} -> ${link.url}`);
    }

    // HTML shows any run of blanks, tabs and line breaks as one blank.
    const shown = squeeze(seen.text);
    for (const name of page.names) {
      if (!shown.includes(squeeze(name)))
        problems.push(`name not shown as text: ${JSON.stringify(name)}`);
    }
  } catch (error) {
    problems.push(`could not open the page: ${error.message}`);
  } finally {
    await tab.close();
  }
  return problems;
}

async function main() {
  if (!existsSync(executablePath)) {
    console.error(`FAIL: no Chromium at ${executablePath} (install the Debian package chromium)`);
    return 1;
  }
  const work = mkdtempSync(join(tmpdir(), 'vandrel-pages-'));
  const keep = process.env.KEEP_PAGES === '1';
  let context = null;
  try {
    const out = join(work, 'pages');
    const manifest = JSON.parse(execFileSync(writePages, [out], { encoding: 'utf8' }));
    if (!manifest.pages || manifest.pages.length === 0) {
      console.error('FAIL: write_pages wrote no pages');
      return 1;
    }

    // A fresh profile of our own, so no earlier run or user setting counts.
    context = await chromium.launchPersistentContext(join(work, 'profile'), {
      executablePath,
      headless: true,
      args: chromiumFlags,
    });

    let failed = 0;
    for (const page of manifest.pages) {
      const label = `${page.layout}/${page.kind} page ${page.file}`;
      const problems = await checkPage(context, page);
      if (problems.length === 0) {
        console.log(`ok   ${label}`);
      } else {
        ++failed;
        console.log(`FAIL ${label}`);
        for (const p of problems) console.log(`       ${p}`);
      }
    }
    console.log(`${manifest.pages.length - failed} of ${manifest.pages.length} pages show correctly`);
    return failed === 0 ? 0 : 1;
  } finally {
    if (context) await context.close();
    if (keep) console.log(`pages kept in ${work}`);
    else rmSync(work, { recursive: true, force: true });
  }
}

main().then(
  (code) => process.exit(code),
  (error) => {
    console.error(`FAIL: ${error.stack || error}`);
    process.exit(1);
  },
);
