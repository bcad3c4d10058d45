// How soon the page shows its first frame after loading starts, on a
// desktop's window and on an emulated phone, and how large it is:
// node bench/page_first_frame.js [RUNS], after scripts/build-web and npm ci
// in tests/web. Prints the best and the median of the runs; the budgets are
// 1.5 MB for logarix.html and 300 ms to the first frame on the phone.
'use strict';
const fs = require('node:fs');
const web = require('../tests/web/support.js');

(async () => {
  const runs = Number(process.argv[2] || 10);
  const browser = await web.launch();
  const size = fs.statSync(web.pageFile).size;
  console.log(`logarix.html: ${size} bytes (${(size / 1048576).toFixed(2)} MB)`);
  for (const [name, device] of [['desktop', null], ['phone', web.phone()]]) {
    const times = [];
    for (let i = 0; i < runs; ++i) {
      const page = await web.openPage(browser, '', null, web.pageFile, device);
      // Milliseconds from the start of navigation to the first canvas frame.
      times.push(await page.evaluate('window.logarixFirstFrame'));
      await page.close();
    }
    times.sort((a, b) => a - b);
    console.log(`first frame on the ${name}: best ${times[0].toFixed(0)} ms, median ` +
                `${times[Math.floor(runs / 2)].toFixed(0)} ms over ${runs} loads`);
  }
  await browser.close();
})();
