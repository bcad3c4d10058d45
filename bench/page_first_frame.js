// How soon the page shows its first frame after loading starts, and how
// large it is: node bench/page_first_frame.js [RUNS], after scripts/build-web
// and npm ci in tests/web. Prints the best and the median of the runs.
'use strict';
const fs = require('node:fs');
const web = require('../tests/web/support.js');

(async () => {
  const runs = Number(process.argv[2] || 10);
  const browser = await web.launch();
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const page = await web.openPage(browser);
    // Milliseconds from the start of navigation to the first canvas frame.
    times.push(await page.evaluate('window.logarixFirstFrame'));
    await page.close();
  }
  await browser.close();
  times.sort((a, b) => a - b);
  const size = fs.statSync(web.pageFile).size;
  console.log(`logarix.html: ${size} bytes (${(size / 1048576).toFixed(2)} MB)`);
  console.log(`first frame: best ${times[0].toFixed(0)} ms, median ` +
              `${times[Math.floor(runs / 2)].toFixed(0)} ms over ${runs} loads`);
})();
