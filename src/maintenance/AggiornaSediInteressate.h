#pragma once

// Brings the sites (CorsiSediInteressate) of every application not printed in final form up to
// date with the operator registry: the operator's components of the application's province and
// all its occasional sites. Rows are added or refreshed, never deleted; contacts are filled only
// where blank. The refresh lands whole or not at all: after an error (shown to the user) nothing
// has changed and the result is false.
bool AggiornaSediInteressate();
