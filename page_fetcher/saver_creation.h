// Creates the main application's ArticleSaver: the in-process class registered under its class
// identifier. Null when the class is not registered or its library cannot be loaded.
#pragma once

class IArticleSaver;

IArticleSaver* CreateArticleSaver();
