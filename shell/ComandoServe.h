#pragma once
// `vorn serve`: the web mode on the database. On a fresh machine (no --db and no ./data/vorn.db yet) it
// creates the database and fills the demonstration installation once; on any database without users it
// creates the administrator. The passwords made are printed once, with the address.

#include "framework/dm/TnFrmMenu.h"
#include "framework/web/ServidorWeb.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace vorn {

using FabricaMenu = std::function<std::unique_ptr<fw::TnFrmMenu>(fw::Sessao&)>;

struct OpcoesServe {
    std::string url;
    bool urlInformada = false;
    std::string host;         // empty: the setting Web/Host, otherwise 127.0.0.1
    std::optional<int> porta; // none: the setting Web/Porta, otherwise 8080; 0: any free port
    std::string cliente;      // the browser client's folder; empty: the setting Web/PastaCliente
};

CLI::App* AdicionarComandoServe(CLI::App& app, OpcoesServe& opcoes);

// The server's options for the program: the menu form made by `menu`, kept per session and shown again on
// every read so its activation runs.
fw::web::OpcoesServidorWeb OpcoesServidor(const OpcoesServe& opcoes, FabricaMenu menu);

// Prepares the database as the header says. Answers the text to print (passwords included).
void PrepararBancoServe(const OpcoesServe& opcoes, std::ostream& saida);

// Serves until SIGINT or SIGTERM.
int Servir(const OpcoesServe& opcoes, FabricaMenu menu, std::ostream& saida);

} // namespace vorn
