// The system options row and the standard accounting histories.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// A single row, CHAVE = '1'. Switches are '1' for yes.
TabelaDef OpcaoSistema() {
    return {.nome = "OPCAOSISTEMA",
            .colunas = {Obrigatoria("CHAVE", TipoColuna::Texto, 1), Texto("USAINTEGRACAODOSWIN", 1),
                        Texto("USAMESMACONTACTBMATFIL", 1), Texto("NAOMOSTRALCTOGERRAT", 1),
                        ColunaTabela("FORMACONSULTAPLANO", TipoColuna::Smallint),
                        Texto("CODIGOORIGLCTOCTB", 2),
                        // enciphered by the framework's cipher, never in clear
                        ColunaTabela("OPENFINANCECHAVESECRETA", TipoColuna::Memo)},
            .chavePrimaria = {"CHAVE"}};
}

// STATUS 0 is an active history. A description may hold bracketed placeholders ("[DICDATAMESANOATUAL]").
TabelaDef HistoricoCtb() {
    return {.nome = "HISTORICOCTB",
            .colunas = {Obrigatoria("CODIGOHISTCTB", TipoColuna::Smallint),
                        Obrigatoria("DESCRHISTCTB", TipoColuna::Texto, 100),
                        {.nome = "STATUS", .tipo = TipoColuna::Smallint, .padrao = "0"},
                        ColunaTabela("CODIGOGRUPOHISTCTB", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOHISTCTB"}};
}

} // namespace

static const RegistrarTabela registroOpcaoSistema{OpcaoSistema()};
static const RegistrarTabela registroHistoricoCtb{HistoricoCtb()};

} // namespace fw
