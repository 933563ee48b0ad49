// Sums up Lighthouse reports for bench/web/lighthouse.sh: each run's five scores, then for each
// site the medians of the scores and of the performance metrics, and every scored audit that
// fell short in any of its runs (with its value in the last of them and its weight in its
// category's score).
//   node lighthouse_summary.mjs NAME=REPORT.json ...
import fs from "node:fs";

const categories = ["performance", "accessibility", "best-practices", "seo", "pwa"];
// The metrics the performance score is made of, in milliseconds (the layout shift unitless).
const metrics = ["first-contentful-paint", "largest-contentful-paint", "speed-index", "total-blocking-time",
                 "cumulative-layout-shift", "interactive"];
const scored = (audit) => audit.score !== null && !["informative", "manual", "notApplicable"].includes(audit.scoreDisplayMode);

const sites = new Map();
for (const arg of process.argv.slice(2)) {
  const at = arg.indexOf("=");
  const name = arg.slice(0, at);
  const report = JSON.parse(fs.readFileSync(arg.slice(at + 1), "utf8"));
  const scores = categories.map((c) => Math.round(report.categories[c].score * 100));
  console.log(`${name}: ${categories.map((c, i) => `${c} ${scores[i]}`).join(", ")}`);
  if (report.runWarnings.length) console.log(`  warnings: ${report.runWarnings.join("; ")}`);
  if (!sites.has(name)) sites.set(name, { runs: [], metrics: [], short: new Map() });
  const site = sites.get(name);
  site.runs.push(scores);
  site.metrics.push(metrics.map((m) => report.audits[m].numericValue));
  for (const c of categories)
    for (const ref of report.categories[c].auditRefs) {
      const audit = report.audits[ref.id];
      if (scored(audit) && audit.score < 1)
        site.short.set(`${c} ${ref.id}`, `${audit.title}: ${audit.displayValue || `score ${audit.score}`} (weight ${ref.weight})`);
    }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
for (const [name, site] of sites) {
  const medians = categories.map((_, i) => median(site.runs.map((r) => r[i])));
  console.log(`\n${name}, median of ${site.runs.length}: ${categories.map((c, i) => `${c} ${medians[i]}`).join(", ")}`);
  const values = metrics.map((_, i) => median(site.metrics.map((r) => r[i])));
  console.log(`  ${metrics.map((m, i) => `${m} ${m.startsWith("cumulative") ? values[i].toFixed(3) : `${Math.round(values[i])} ms`}`).join(", ")}`);
  for (const [id, what] of site.short) console.log(`  ${id}: ${what}`);
}
