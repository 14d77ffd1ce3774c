// The least of the bank-reconciliation tables of the registers library that the duplication of relations
// and the conference read and write; that library owns and completes them. The card and investment lines
// are completed here with the columns the conference reads.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

fw::TabelaDef RelacaoExtratoLctoMinima() {
    return {.nome = "RELACAOEXTRATOLCTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOHISTCTB", TipoColuna::Smallint),
                        Obrigatoria("DESCRICAOBANCARIA", TipoColuna::Texto, 300), Texto("DIGEXIBEINFO", 12),
                        Obrigatoria("AVALIARDESCR", TipoColuna::Smallint),
                        Obrigatoria("CONTACTBCPART", TipoColuna::Bigint),
                        ColunaTabela("CATEGORIALCTOCTB", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "DESCRICAOBANCARIA"},
            .dono = false};
}

fw::TabelaDef ContaCtbInvestimentoMinima() {
    return {
        .nome = "CONTACTBINVESTIMENTO",
        .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                    Obrigatoria("CONTACTB", TipoColuna::Bigint),
                    Obrigatoria("TIPOINVESTIMENTO", TipoColuna::Smallint),
                    Obrigatoria("CODIGOHISTCTB", TipoColuna::Smallint), Texto("COMPLHIST", 300),
                    Obrigatoria("CONTACTBCPART", TipoColuna::Bigint)},
        .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "TIPOINVESTIMENTO", "CODIGOHISTCTB", "CONTACTBCPART"},
        .dono = false};
}

fw::TabelaDef BancoContaMinima() {
    return {.nome = "BANCOCONTA",
            .colunas = {Obrigatoria("CODIGOCONTABANCARIA", TipoColuna::Bigint),
                        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBCARTAO", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOCONTABANCARIA", "CODIGOEMPRESA"},
            .dono = false};
}

// The key of a statement line of any kind, and the columns the conference reads of it.
std::vector<fw::ColunaDef> ColunasLinhaExtratoMinima(const std::string& data, const std::string& seq,
                                                     std::vector<fw::ColunaDef> proprias) {
    std::vector<fw::ColunaDef> colunas{Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                                       Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                                       Obrigatoria("CONTACTB", TipoColuna::Bigint),
                                       Obrigatoria(data, TipoColuna::Date),
                                       Obrigatoria(seq, TipoColuna::Integer),
                                       ColunaTabela("VALORLCTO", TipoColuna::Decimal, 18, 2),
                                       ColunaTabela("NATURLCTO", TipoColuna::Smallint),
                                       Texto("CONCILLCTOCTB", 1),
                                       ColunaTabela("CHAVELCTOCTB", TipoColuna::Bigint)};
    colunas.insert(colunas.end(), proprias.begin(), proprias.end());
    return colunas;
}

fw::TabelaDef ConcBancLctoMinima() {
    return {.nome = "CONCBANCLCTO",
            .colunas = ColunasLinhaExtratoMinima(
                "DATALCTOBANC", "SEQLCTOBANC",
                {Texto("NUMERODCTO", 30), Texto("IDENTIFLCTOBANC", 255), Texto("DESCRBANCO", 300),
                 ColunaTabela("ORIGEMDADO", TipoColuna::Smallint),
                 ColunaTabela("CODIGOCATLAN", TipoColuna::Smallint), Texto("NOME", 200)}),
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTOBANC", "SEQLCTOBANC"},
            .dono = false};
}

// The import reports the categories of a file this table lacks.
fw::TabelaDef CatLanContabilMinima() {
    return {.nome = "CATLANCONTABIL",
            .colunas = {Obrigatoria("CODIGOCATLAN", TipoColuna::Smallint), Texto("DESCRCATLAN", 60)},
            .chavePrimaria = {"CODIGOCATLAN"},
            .dono = false};
}

fw::TabelaDef OpenFinanceConcCartaoLctoMinima() {
    return {.nome = "OPENFINANCECONCCARTAOLCTO",
            .colunas = ColunasLinhaExtratoMinima("DATALCTO", "SEQLCTO",
                                                 {Texto("NUMERODCTO", 30), Texto("IDENTIFLCTO", 255),
                                                  Texto("DESCRBANCO", 300), Texto("INSCRFEDERAL", 20),
                                                  ColunaTabela("DATAOPERACAO", TipoColuna::Date)}),
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTO", "SEQLCTO"},
            .dono = false};
}

fw::TabelaDef OpenFinanceInvestimentoMinima() {
    return {.nome = "OPENFINANCEINVESTIMENTO",
            .colunas = ColunasLinhaExtratoMinima(
                "DATALCTO", "SEQLCTO",
                {Texto("NUMEROINVESTIMENTO", 30), Texto("IDENTIFLCTO", 255), Texto("DESCRICAO", 300),
                 ColunaTabela("TIPOINVESTIMENTO", TipoColuna::Smallint),
                 ColunaTabela("MOVIMENTOINVESTIMENTO", TipoColuna::Smallint)}),
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTO", "SEQLCTO"},
            .dono = false};
}

fw::TabelaDef BancoContaSaldoMinima() {
    return {.nome = "BANCOCONTASALDO",
            .colunas = {Obrigatoria("CODIGOCONTABANCARIA", TipoColuna::Bigint),
                        Obrigatoria("DATASALDO", TipoColuna::Date),
                        Obrigatoria("VALOR", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOCONTABANCARIA"},
            .dono = false};
}

fw::TabelaDef BancoContaInvestimentoMinima() {
    return {.nome = "BANCOCONTAINVESTIMENTO",
            .colunas = {Obrigatoria("CODIGOCONTABANCARIA", TipoColuna::Bigint),
                        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("TIPOINVESTIMENTO", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("DATASALDO", TipoColuna::Date),
                        ColunaTabela("VALOR", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOCONTABANCARIA", "CODIGOEMPRESA", "TIPOINVESTIMENTO"},
            .dono = false};
}

} // namespace

static const fw::RegistrarTabela registroRelacaoExtratoLctoMinima{RelacaoExtratoLctoMinima()};
static const fw::RegistrarTabela registroContaCtbInvestimentoMinima{ContaCtbInvestimentoMinima()};
static const fw::RegistrarTabela registroBancoContaMinima{BancoContaMinima()};
static const fw::RegistrarTabela registroConcBancLctoMinima{ConcBancLctoMinima()};
static const fw::RegistrarTabela registroCatLanContabilMinima{CatLanContabilMinima()};
static const fw::RegistrarTabela registroOpenFinanceConcCartaoLctoMinima{OpenFinanceConcCartaoLctoMinima()};
static const fw::RegistrarTabela registroOpenFinanceInvestimentoMinima{OpenFinanceInvestimentoMinima()};
static const fw::RegistrarTabela registroBancoContaSaldoMinima{BancoContaSaldoMinima()};
static const fw::RegistrarTabela registroBancoContaInvestimentoMinima{BancoContaInvestimentoMinima()};

} // namespace vorn
