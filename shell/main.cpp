// The program Vorn: the command line over the framework.

#include "shell/ComandoDb.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Vorn - CTB - Morvane"};
    app.require_subcommand(1);
    std::string url = vorn::kUrlPadrao;
    app.add_option("--db", url, "Banco de dados: sqlite:CAMINHO ou postgresql://...")->capture_default_str();

    auto* db = app.add_subcommand("db", "Banco de dados");
    db->require_subcommand(1);
    auto* init = db->add_subcommand("init", "Cria o banco de dados e as tabelas que faltam");
    auto* upgrade = db->add_subcommand("upgrade", "Cria as tabelas e colunas que faltam, sem apagar nada");
    auto* demo = app.add_subcommand("demo", "Prepara o banco de dados com uma instalação de demonstração");
    auto* serve = app.add_subcommand("serve", "Inicia o programa sobre o banco de dados");

    CLI11_PARSE(app, argc, argv);
    try {
        if (init->parsed()) return vorn::IniciarBanco(url, std::cout);
        if (upgrade->parsed()) return vorn::AtualizarBanco(url, std::cout);
        if (demo->parsed()) return vorn::PreencherDemo(url, std::cout);
        if (serve->parsed()) return vorn::Servir(url, std::cout);
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
