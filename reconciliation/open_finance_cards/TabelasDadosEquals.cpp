// The card platform's imported data: daily sales, receipts on bank accounts and advances of each
// establishment, the status of each establishment's import, and the relations between card rows and the
// entries made from them. Sales and receipts are keyed by every column the import sums them by, so a
// series of answers never breaks a key.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::ColunaDef;
using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;

ColunaDef PadraoTabelaDadosEquals(ColunaDef coluna, std::string padrao) {
    coluna.padrao = std::move(padrao);
    coluna.notNull = true;
    return coluna;
}

ColunaDef ValorTabelaDadosEquals(const char* nome) {
    return PadraoTabelaDadosEquals(ColunaTabela(nome, TipoColuna::Decimal, 18, 2), "0");
}

ColunaDef FlagTabelaDadosEquals(const char* nome) {
    return PadraoTabelaDadosEquals(ColunaTabela(nome, TipoColuna::Smallint), "0");
}

std::vector<ColunaDef> ChaveCartaoEquals() {
    return {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
            Obrigatoria("CODIGOESTAB", TipoColuna::Smallint), Obrigatoria("DATALCTOFIS", TipoColuna::Date),
            Obrigatoria("CODIGOOPERADORA", TipoColuna::Smallint)};
}

fw::TabelaDef VendasEquals() {
    auto colunas = ChaveCartaoEquals();
    colunas.insert(colunas.end(),
                   {Obrigatoria("CODIGOBANDEIRA", TipoColuna::Smallint),
                    Obrigatoria("TIPOVENDA", TipoColuna::Smallint), ValorTabelaDadosEquals("VALORBRUTO"),
                    ValorTabelaDadosEquals("TAXA"), ValorTabelaDadosEquals("VALORLIQUIDO"),
                    FlagTabelaDadosEquals("DIVERGENTE"), FlagTabelaDadosEquals("CONCILIADO")});
    return {.nome = "VENDASEQUALS",
            .colunas = std::move(colunas),
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS", "CODIGOOPERADORA",
                              "CODIGOBANDEIRA", "TIPOVENDA"}};
}

fw::TabelaDef RecebimentoEquals() {
    auto colunas = ChaveCartaoEquals();
    colunas.insert(colunas.end(),
                   {Obrigatoria("CODIGOBANDEIRA", TipoColuna::Smallint),
                    Obrigatoria("TIPOVENDA", TipoColuna::Smallint),
                    Obrigatoria("CODIGOBANCO", TipoColuna::Integer),
                    PadraoTabelaDadosEquals(fw::irmaos::Texto("AGENCIA", 20), "''"),
                    PadraoTabelaDadosEquals(fw::irmaos::Texto("CONTACORRENTE", 20), "''"),
                    ColunaTabela("CATEGORIA", TipoColuna::Integer),
                    ColunaTabela("TRANSACAO", TipoColuna::Integer), ColunaTabela("SEQ", TipoColuna::Integer),
                    ValorTabelaDadosEquals("VALORBRUTO"), ValorTabelaDadosEquals("TAXA"),
                    ValorTabelaDadosEquals("VALORLIQUIDO"), FlagTabelaDadosEquals("CONCILIADO")});
    return {.nome = "RECEBIMENTOEQUALS",
            .colunas = std::move(colunas),
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS", "CODIGOOPERADORA",
                              "CODIGOBANDEIRA", "TIPOVENDA", "CODIGOBANCO", "AGENCIA", "CONTACORRENTE"},
            // The conference addresses a receipt by its day's running number.
            .indices = {{.nome = "IX_RECEBIMENTOEQUALS_SEQ",
                         .colunas = {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS", "SEQ"}}}};
}

fw::TabelaDef AntecipacaoEquals() {
    auto colunas = ChaveCartaoEquals();
    colunas.insert(colunas.end(), {ValorTabelaDadosEquals("VALOR"), ValorTabelaDadosEquals("TAXA"),
                                   FlagTabelaDadosEquals("CONCILIADO")});
    return {.nome = "ANTECIPACAOEQUALS",
            .colunas = std::move(colunas),
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS", "CODIGOOPERADORA"}};
}

fw::TabelaDef DadosIntegradosEquals() {
    return {.nome = "DADOSINTEGRADOSEQUALS",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("DATALCTOFIS", TipoColuna::Date),
                        ColunaTabela("DATALCTOFISFINAL", TipoColuna::Date),
                        ColunaTabela("DATAHORALCTO", TipoColuna::DateTime),
                        FlagTabelaDadosEquals("CODIGOSTATUS"), fw::irmaos::Texto("DESCRICAOSTATUS", 200)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATALCTOFIS"}};
}

// One row per entry made from a card row; the entry's key is the row's own.
fw::TabelaDef RelacaoCtbEquals(const char* nome, std::vector<ColunaDef> linhaCartao) {
    auto colunas = ChaveCartaoEquals();
    colunas.push_back(FlagTabelaDadosEquals("ORIGEM"));
    colunas.push_back(Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint));
    colunas.insert(colunas.end(), linhaCartao.begin(), linhaCartao.end());
    return {.nome = nome,
            .colunas = std::move(colunas),
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            .indices = {{.nome = std::string("IX_") + nome + "_DATA",
                         .colunas = {"CODIGOEMPRESA", "DATALCTOFIS", "CODIGOOPERADORA"}}}};
}

std::vector<ColunaDef> LinhaVendaCtbEquals() {
    return {FlagTabelaDadosEquals("CODIGOBANDEIRA"), FlagTabelaDadosEquals("TIPOVENDA")};
}

std::vector<ColunaDef> LinhaRecebimentoCtbEquals() {
    auto colunas = LinhaVendaCtbEquals();
    colunas.insert(colunas.end(), {ColunaTabela("CATEGORIA", TipoColuna::Integer),
                                   ColunaTabela("TRANSACAO", TipoColuna::Integer),
                                   ColunaTabela("SEQ", TipoColuna::Integer)});
    return colunas;
}

} // namespace

static const fw::RegistrarTabela registroVendasEquals{VendasEquals()};
static const fw::RegistrarTabela registroRecebimentoEquals{RecebimentoEquals()};
static const fw::RegistrarTabela registroAntecipacaoEquals{AntecipacaoEquals()};
static const fw::RegistrarTabela registroDadosIntegradosEquals{DadosIntegradosEquals()};
static const fw::RegistrarTabela registroVendasCtbEquals{
    RelacaoCtbEquals("VENDASEQUALSCTB", LinhaVendaCtbEquals())};
static const fw::RegistrarTabela registroRecebimentoCtbEquals{
    RelacaoCtbEquals("RECEBIMENTOEQUALSCTB", LinhaRecebimentoCtbEquals())};
static const fw::RegistrarTabela registroAntecipacaoCtbEquals{RelacaoCtbEquals("ANTECIPACAOEQUALSCTB", {})};

} // namespace vorn
