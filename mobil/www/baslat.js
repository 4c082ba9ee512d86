// Start page script.
"use strict";
document.documentElement.classList.add("lv-hazir");
