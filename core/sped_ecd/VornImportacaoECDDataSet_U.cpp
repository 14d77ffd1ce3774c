/*
 * Defines the fields of the import's working dataset and the table that links the file's accounts
 * to the company's. Inicializar stores the dataset, CriarCampos rebuilds its fields and
 * CamposSomenteLeitura then locks them. The last two raise an error when no dataset was given. The
 * table definition is handed to the framework by a static object, apart from these calls.
 */
#include "core/sped_ecd/VornImportacaoECDDataSet_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/messages/Excecoes.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn::ecd {
namespace {

using fw::TipoCampo;

struct CampoDataSetECD {
    const char* nome;
    TipoCampo tipo;
    int tamanho;
};

// Same names and order as kCamposDataSetECD in the header, so a new field has to go into both. The
// size is 0 for every type but String.
constexpr CampoDataSetECD kDefinicaoDataSetECD[] = {
    {"CodigoEmpresa", TipoCampo::Integer, 0},   {"CodigoEstab", TipoCampo::Integer, 0},
    {"Ordem", TipoCampo::Integer, 0},           {"Nivel", TipoCampo::Float, 0},
    {"Cod_Cta", TipoCampo::String, 100},        {"Cod_Cta_Sup", TipoCampo::String, 100},
    {"Ind_Cta", TipoCampo::String, 1},          {"Cta", TipoCampo::String, 100},
    {"Classificacao", TipoCampo::String, 30},   {"NaturezaConta", TipoCampo::Integer, 0},
    {"ContaCtb", TipoCampo::Float, 0},          {"Operacao", TipoCampo::Integer, 0},
    {"Cod_Agl", TipoCampo::String, 50},         {"ControleStyle", TipoCampo::Integer, 0},
    {"ContaCtbOriginal", TipoCampo::Float, 0},  {"CodigoPadrao", TipoCampo::Float, 0},
    {"GravouPlanoEspec", TipoCampo::Integer, 0}};

// Every field but the related account is the file's or the engine's.
constexpr const char* kSomenteLeituraDataSetECD[] = {
    "CodigoEmpresa", "CodigoEstab", "Ordem",         "Nivel",           "Cod_Cta",
    "Cod_Cta_Sup",   "Ind_Cta",     "Cta",           "Classificacao",   "NaturezaConta",
    "Operacao",      "Cod_Agl",     "ControleStyle", "ContaCtbOriginal"};

fw::TabelaDef TabelaRelacPlanoECD() {
    using fw::TipoColuna;
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    // The standard chart is part of the key, so one file account can have a row for each chart.
    // CONTACTBESPEC is the one column not declared with Obrigatoria.
    return {.nome = "RELACPLANOECD",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CONTACTBARQUIVO", TipoColuna::Texto, 100),
                        ColunaTabela("CONTACTBESPEC", TipoColuna::Bigint),
                        Obrigatoria("CODIGOPADRAO", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTBARQUIVO", "CODIGOPADRAO"}};
}

} // namespace

static const fw::RegistrarTabela registroRelacPlanoECD{TabelaRelacPlanoECD()};

IDataSetECD& TVornImportacaoECDDataSet::Inicializar(fw::TnClientDataSet& ds) {
    // Only the address is kept: the dataset must outlive this service.
    FCds = &ds;
    return *this;
}

IDataSetECD& TVornImportacaoECDDataSet::CriarCampos() {
    if (!FCds) throw fw::ENError("Dataset da importação ECD não informado.");
    // Closing and removing the old fields first lets the method run again on the same dataset
    // without adding a name twice.
    if (FCds->Active()) FCds->Close();
    FCds->RemoverCampos();
    for (const auto& c : kDefinicaoDataSetECD)
        FCds->AddField(c.nome, c.tipo, c.tamanho);
    return *this;
}

IDataSetECD& TVornImportacaoECDDataSet::CamposSomenteLeitura(bool contaCtb) {
    if (!FCds) throw fw::ENError("Dataset da importação ECD não informado.");
    for (const char* nome : kSomenteLeituraDataSetECD)
        if (auto* f = FCds->FindField(nome)) f->SetReadOnly(true);
    // The flag works both ways here: false makes ContaCtb writable again, while the fields in the
    // list above are only ever locked. CodigoPadrao and GravouPlanoEspec are left as they are.
    if (auto* f = FCds->FindField("ContaCtb")) f->SetReadOnly(contaCtb);
    return *this;
}

} // namespace vorn::ecd
