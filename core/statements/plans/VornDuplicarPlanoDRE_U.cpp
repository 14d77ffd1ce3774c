/*
 * Duplicates a statement plan inside the database with one INSERT from SELECT per table, so no row
 * passes through memory here. Executar stores both codes, has ValidarPlanos read the two plans,
 * then runs CopiarTabela for the tables in one transaction. The column lists come from the
 * declared schema, so a newly declared column is copied without a change here. Screens are
 * refreshed only after the commit.
 */
#include "core/statements/plans/VornDuplicarPlanoDRE_U.h"

#include "core/statements/plans/PlanosDemonstracao.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// Lines first: items and descriptions belong to them.
constexpr const char* kTabelasDuplicarPlanoDRE[] = {"DRE", "DREIDIOMA", "DREDETALHE"};

// The declared columns of the table, joined with ","; the plan code is bound, so every other value is copied
// as stored.
std::pair<std::string, std::string> ColunasDuplicarPlanoDRE(const char* tabela) {
    const auto* def = fw::RegistroEsquema::Instancia().Achar(tabela);
    if (!def) throw fw::ENError(fmt::format("A tabela {} não está declarada.", tabela));
    // Both lists grow in the same pass, so names and values match by position. Columns CODIGODRE
    // and CONTADRE would give "CODIGODRE, CONTADRE" and "CAST(:pDestino AS SMALLINT), CONTADRE".
    std::string colunas, valores;
    for (const auto& coluna : def->colunas) {
        const bool plano = fw::MesmoTexto(coluna.nome, "CODIGODRE");
        colunas += (colunas.empty() ? "" : ", ") + coluna.nome;
        valores += (valores.empty() ? "" : ", ") +
                   (plano ? std::string("CAST(:pDestino AS SMALLINT)") : coluna.nome);
    }
    return {colunas, valores};
}

} // namespace

std::shared_ptr<IDuplicarPlanoDRE> TVornDuplicarPlanoDRE::New(fw::Sessao& sessao) {
    return std::make_shared<TVornDuplicarPlanoDRE>(sessao);
}

std::shared_ptr<IDuplicarPlanoDRE> NovoDuplicarPlanoDRE(fw::Sessao& sessao) {
    return TVornDuplicarPlanoDRE::New(sessao);
}

void TVornDuplicarPlanoDRE::Executar(int APlanoOrigem, int APlanoDestino) {
    if (APlanoOrigem == 0 || APlanoDestino == 0) return;
    FPlanoOrigem = APlanoOrigem;
    FPlanoDestino = APlanoDestino;
    // The checks use the codes stored just above and stay outside the try, so their messages do
    // not get the prefix added below.
    ValidarPlanos();
    auto& con = sessao_.GetConexao();
    try {
        fw::Transacao transacao(con);
        for (const char* tabela : kTabelasDuplicarPlanoDRE)
            CopiarTabela(tabela);
        // A failed copy skips this call, so none of the three tables keeps new rows.
        transacao.Confirmar();
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Não foi possivel duplicar a demonstração: ") + e.what());
    }
    for (const char* classe : {"TVornDMDRE", "TVornDMDREIdioma", "TVornDMDREDetalhe"})
        fw::AtualizarDM(classe);
}

// Read before anything is written.
void TVornDuplicarPlanoDRE::ValidarPlanos() {
    auto& con = sessao_.GetConexao();
    // A missing header counts as an empty mask. The masks have to match because classifications
    // are copied unchanged.
    const auto origem = LerCabecalhoPlano(con, FPlanoOrigem);
    const auto destino = LerCabecalhoPlano(con, FPlanoDestino);
    if ((origem ? origem->mascara : std::string()) != (destino ? destino->mascara : std::string()))
        throw fw::ENError("A máscara da demonstração origem está diferente da demonstração destino!");
    if (PlanoTemLinhas(con, FPlanoDestino))
        throw fw::ENError("Para duplicar o plano não deve existir nenhuma conta no plano destino!");
}

void TVornDuplicarPlanoDRE::CopiarTabela(const char* tabela) {
    const auto [colunas, valores] = ColunasDuplicarPlanoDRE(tabela);
    // Table and column names cannot be bound, so they are formatted into the text; the two plan
    // codes are bound.
    sessao_.GetConexao().ExecuteDirect(
        fmt::format("INSERT INTO {0} ({1}) SELECT {2} FROM {0} WHERE CODIGODRE = :pOrigem", tabela, colunas,
                    valores),
        {fw::Variant(FPlanoDestino), fw::Variant(FPlanoOrigem)});
}

} // namespace vorn
