// The service page saves in the three byte forms, then moves to the next
// address; each address reports under its own tag.
const NEXT = {
  root: "/deep/path/page.html?tag=deep&x=1&y=%20two#frag",
  deep: "/?tag=query&only=query",
  query: "/deep/other?tag=hash#section-2",
};

(async () => {
  const tag = new URLSearchParams(location.search).get("tag") || "root";
  const results = {address: location.href, sections: Object.keys(window.corvane || {}).sort()};
  results.plain = await attempt("save_download",
                                {filename: `plain-${tag}.bin`, bytes: [0, 1, 2, 127, 128, 254, 255]});
  results.typed = await attempt("save_download",
                                {filename: `typed-${tag}.bin`, bytes: new Uint8Array([10, 20, 30, 0, 255])});
  results.buffer = await attempt("save_download",
                                 {filename: `buffer-${tag}.bin`, bytes: new Uint8Array([7, 8, 9, 250]).buffer});
  // A view into the middle of a larger buffer sends only its own bytes.
  const whole = new Uint8Array([99, 1, 2, 3, 99]);
  results.view = await attempt("save_download", {filename: `view-${tag}.bin`, bytes: whole.subarray(1, 4)});
  results.empty = await attempt("save_download", {filename: `empty-${tag}.bin`, bytes: new Uint8Array(0)});
  results.unicode = await attempt("save_download", {filename: `izveštaj ${tag}.txt`, bytes: [0xc5, 0xa1]});
  results.dir = await attempt("get_download_dir");
  results.notify = await attempt("plugin:notification|notify", {options: {title: "x"}});
  await report("suite-" + tag, results);
  if (NEXT[tag]) location.assign(NEXT[tag]);
})();
