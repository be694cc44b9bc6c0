#pragma once
// The allowed and blocked file types and the path check.
