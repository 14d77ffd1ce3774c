// The least of the tables that name an entry and that an entry's delete changes: the rural cash-book groups,
// the bank, card and investment reconciliation lines and their relation rows, and the entry's participants.
// Their own subsystems own and complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef LctoCtbRelacLcdprExclusaoLcto() {
    return {
        .nome = "LCTOCTBRELACLCDPR",
        .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                    Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                    Obrigatoria("CODIGOEMPRESADET", TipoColuna::Smallint),
                    Obrigatoria("CHAVELCTOCTBDET", TipoColuna::Bigint)},
        .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB", "CODIGOEMPRESADET", "CHAVELCTOCTBDET"},
        // A detail entry finds its group.
        .indices = {{.nome = "IX_LCTOCTBRELACLCDPR_DET", .colunas = {"CODIGOEMPRESADET", "CHAVELCTOCTBDET"}}},
        .dono = false};
}

// A statement line (bank, card or investment movement), reconciled with an entry directly or through
// relation rows.
TabelaDef LinhaConciliacaoExclusaoLcto(std::string nome, std::string data, std::string seq) {
    const std::string indice = "IX_" + nome + "_LCTO";
    return {.nome = std::move(nome),
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint), Obrigatoria(data, TipoColuna::Date),
                        Obrigatoria(seq, TipoColuna::Integer),
                        ColunaTabela("CHAVELCTOCTB", TipoColuna::Bigint), Texto("CONCILLCTOCTB", 1)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", data, seq},
            .indices = {{.nome = indice, .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}},
            .dono = false};
}

TabelaDef RelacaoConciliacaoExclusaoLcto(std::string nome, std::string data, std::string seq) {
    const std::string indice = "IX_" + nome + "_LCTO";
    return {.nome = std::move(nome),
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint), Obrigatoria(data, TipoColuna::Date),
                        Obrigatoria(seq, TipoColuna::Integer),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", data, seq, "CHAVELCTOCTB"},
            .indices = {{.nome = indice, .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}},
            .dono = false};
}

TabelaDef LctoCtbParticipanteExclusaoLcto() {
    return {.nome = "LCTOCTBPARTICIPANTE",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        ColunaTabela("CODIGOPARTDEB", TipoColuna::Smallint),
                        ColunaTabela("CODIGOPARTCRED", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroLctoCtbRelacLcdprExclusaoLcto{LctoCtbRelacLcdprExclusaoLcto()};
static const RegistrarTabela registroConcBancLctoExclusaoLcto{
    LinhaConciliacaoExclusaoLcto("CONCBANCLCTO", "DATALCTOBANC", "SEQLCTOBANC")};
static const RegistrarTabela registroConcBancLctoBancExclusaoLcto{
    RelacaoConciliacaoExclusaoLcto("CONCBANCLCTOBANC", "DATALCTOBANC", "SEQLCTOBANC")};
static const RegistrarTabela registroOpenFinanceCartaoExclusaoLcto{
    LinhaConciliacaoExclusaoLcto("OPENFINANCECONCCARTAOLCTO", "DATALCTO", "SEQLCTO")};
static const RegistrarTabela registroOpenFinanceCartaoRelacExclusaoLcto{
    RelacaoConciliacaoExclusaoLcto("OPENFINANCECONCCARLCTORELAC", "DATALCTO", "SEQLCTO")};
static const RegistrarTabela registroOpenFinanceInvestimentoExclusaoLcto{
    LinhaConciliacaoExclusaoLcto("OPENFINANCEINVESTIMENTO", "DATALCTO", "SEQLCTO")};
static const RegistrarTabela registroOpenFinanceInvestimentoRelacExclusaoLcto{
    RelacaoConciliacaoExclusaoLcto("OPENFINANCEINVESTIMENTORELAC", "DATALCTO", "SEQLCTO")};
static const RegistrarTabela registroLctoCtbParticipanteExclusaoLcto{LctoCtbParticipanteExclusaoLcto()};

} // namespace fw
