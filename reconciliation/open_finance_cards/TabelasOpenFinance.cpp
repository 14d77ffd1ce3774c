// The Open Finance tables: the office's registered establishments, the banks chosen for each, the consented
// accounts, the service's bank list, and the card and investment lines with their relations to entries (the
// journal module declares the least of these four; this library completes them). Entry keys and sequences
// keep the widths the journal module gave them; nature and amount, required of the importers, stay nullable
// in the table, as for the bank statement lines, since the entry tools store bare reconciled lines.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::ColunaDef;
using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

ColunaDef ComPadrao(ColunaDef coluna, std::string padrao) {
    coluna.padrao = std::move(padrao);
    return coluna;
}

fw::TabelaDef CadastroEmpresa() {
    return {.nome = "OPENFINANCECADASTROEMPRESA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint), Texto("INSCRFEDERAL", 18),
                        Texto("EMAIL", 200), Texto("NOMERESPONSAVEL", 200),
                        ColunaTabela("STATUSCADASTRO", TipoColuna::Smallint),
                        ColunaTabela("DATACONSENTIMENTO", TipoColuna::Date),
                        ColunaTabela("IDCONEXAOBANCARIA", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB"},
            // The service answers by CNPJ.
            .indices = {{.nome = "IX_OPENFINANCECADEMP_INSCR", .colunas = {"INSCRFEDERAL"}}}};
}

fw::TabelaDef CadastroEmpresaBanco() {
    return {.nome = "OPENFINANCECADASTROEMPBCO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("BANCOPLUGGY", TipoColuna::Integer),
                        ComPadrao(ColunaTabela("SELECIONADO", TipoColuna::Smallint), "0"),
                        ComPadrao(Texto("ENVIADO", 1), "'0'")},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "BANCOPLUGGY"}};
}

fw::TabelaDef CadastroEmpresaDetalhe() {
    return {.nome = "OPENFINANCECADASTROEMPDET",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("SEQ", TipoColuna::Smallint), Texto("CONTABANCO", 21), Texto("BANCO", 50),
                        ColunaTabela("STATUSCADASTRO", TipoColuna::Smallint), Texto("INSCRFEDERAL", 18),
                        ColunaTabela("DATACONSENTIMENTO", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ"},
            .indices = {{.nome = "IX_OPENFINANCECADEMPDET_INSCR", .colunas = {"INSCRFEDERAL"}}}};
}

fw::TabelaDef BancosServico() {
    return {.nome = "OPENFINANCEBANCOSPLUGGY",
            .colunas = {Obrigatoria("CODIGOBANCO", TipoColuna::Integer), Texto("DESCRICAO", 200)},
            .chavePrimaria = {"CODIGOBANCO"}};
}

// The columns both kinds of line share, around the ones of each kind.
std::vector<ColunaDef> ColunasLinha(std::vector<ColunaDef> proprias) {
    std::vector<ColunaDef> colunas{
        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint), Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
        Obrigatoria("CONTACTB", TipoColuna::Bigint),        Obrigatoria("DATALCTO", TipoColuna::Date),
        Obrigatoria("SEQLCTO", TipoColuna::Integer),        Texto("IDENTIFLCTO", 255)};
    for (auto& c : proprias)
        colunas.push_back(std::move(c));
    colunas.push_back(ComPadrao(Texto("CONCILLCTOCTB", 1), "'0'"));
    colunas.push_back(ColunaTabela("CHAVELCTOCTB", TipoColuna::Bigint));
    colunas.push_back(ComPadrao(Obrigatoria("ORIGEMDADO", TipoColuna::Smallint), "2"));
    return colunas;
}

const std::vector<std::string> kChaveLinha{"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTO", "SEQLCTO"};

fw::TabelaDef LinhaCartao() {
    return {.nome = "OPENFINANCECONCCARTAOLCTO",
            .colunas =
                ColunasLinha({Texto("NUMERODCTO", 30), Texto("INSCRFEDERAL", 18),
                              ComPadrao(ColunaTabela("NATURLCTO", TipoColuna::Smallint), "-1"),
                              ColunaTabela("VALORLCTO", TipoColuna::Decimal, 18, 2), Texto("DESCRBANCO", 300),
                              ColunaTabela("DATAOPERACAO", TipoColuna::Date)}),
            .chavePrimaria = kChaveLinha,
            .indices = {
                {.nome = "IX_OPENFINANCECONCCARTAOLCTO_LCTO", .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}}};
}

fw::TabelaDef LinhaInvestimento() {
    return {.nome = "OPENFINANCEINVESTIMENTO",
            .colunas = ColunasLinha(
                {ComPadrao(ColunaTabela("TIPOINVESTIMENTO", TipoColuna::Integer), "1"),
                 Texto("NUMEROINVESTIMENTO", 100),
                 ComPadrao(ColunaTabela("MOVIMENTOINVESTIMENTO", TipoColuna::Smallint), "0"),
                 ColunaTabela("NATURLCTO", TipoColuna::Smallint),
                 ColunaTabela("VALORLCTO", TipoColuna::Decimal, 18, 2), Texto("DESCRICAO", 300)}),
            .chavePrimaria = kChaveLinha,
            .indices = {
                {.nome = "IX_OPENFINANCEINVESTIMENTO_LCTO", .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}}};
}

// A line's relation to an entry: the line's key and the entry's, the investment one keyed like the card one.
fw::TabelaDef RelacaoLinha(std::string nome) {
    const std::string indice = "IX_" + nome + "_LCTO";
    return {
        .nome = std::move(nome),
        .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                    Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                    Obrigatoria("CONTACTB", TipoColuna::Bigint), Obrigatoria("DATALCTO", TipoColuna::Date),
                    Obrigatoria("SEQLCTO", TipoColuna::Integer),
                    Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint)},
        .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTO", "SEQLCTO", "CHAVELCTOCTB"},
        .indices = {{.nome = indice, .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}}};
}

} // namespace

static const fw::RegistrarTabela registroOpenFinanceCadastroEmpresa{CadastroEmpresa()};
static const fw::RegistrarTabela registroOpenFinanceCadastroEmpresaBanco{CadastroEmpresaBanco()};
static const fw::RegistrarTabela registroOpenFinanceCadastroEmpresaDetalhe{CadastroEmpresaDetalhe()};
static const fw::RegistrarTabela registroOpenFinanceBancosServico{BancosServico()};
static const fw::RegistrarTabela registroOpenFinanceLinhaCartao{LinhaCartao()};
static const fw::RegistrarTabela registroOpenFinanceLinhaInvestimento{LinhaInvestimento()};
static const fw::RegistrarTabela registroOpenFinanceRelacaoCartao{
    RelacaoLinha("OPENFINANCECONCCARLCTORELAC")};
static const fw::RegistrarTabela registroOpenFinanceRelacaoInvestimento{
    RelacaoLinha("OPENFINANCEINVESTIMENTORELAC")};

} // namespace vorn
