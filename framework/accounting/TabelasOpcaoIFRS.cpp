// The IFRS option of a company and its adoption models: one option row per company, and per company a chain
// of periods each with the adoption model in force.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

ColunaDef SimNao(std::string nome) {
    auto coluna = Obrigatoria(std::move(nome), TipoColuna::Texto, 1);
    coluna.padrao = "'0'";
    return coluna;
}

TabelaDef OpcaoIFRS() {
    return {.nome = "OPCAOIFRS",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("DATAOPCAO", TipoColuna::Date),
                        // Months of the company's operating cycle.
                        ColunaTabela("QTDMESSICLOOPER", TipoColuna::Smallint), SimNao("CTRLAATIVIDADE"),
                        ColunaTabela("DATAINIATIVIDADE", TipoColuna::Date), SimNao("CTRLAATIVBIOLOGICO")},
            .chavePrimaria = {"CODIGOEMPRESA"}};
}

// MODELOADOCAO: 1 full IFRS, 2 IFRS for small and medium entities, 3 the simplified model (ITG 1000).
TabelaDef OpcaoIFRSModelo() {
    return {.nome = "OPCAOIFRSMODELO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("DATAINICIAL", TipoColuna::Date),
                        Obrigatoria("DATAFINAL", TipoColuna::Date),
                        Obrigatoria("MODELOADOCAO", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATAINICIAL"}};
}

} // namespace

static const RegistrarTabela registroOpcaoIFRS{OpcaoIFRS()};
static const RegistrarTabela registroOpcaoIFRSModelo{OpcaoIFRSModelo()};

} // namespace fw
