#include "core/bank_reconciliation/GravarConciliacaoLctoCtb.h"

#include "core/bank_reconciliation/VornConciliarLctoCtbSQL_U.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <set>
#include <tuple>

namespace vorn {
namespace {

using LinhaExtratoGravarConcil = std::tuple<int, std::int64_t, fw::Data, std::int64_t>;

const char* ColunaFlagGravarConcil(char origem) {
    return origem == 'C' ? "LCTOCONCILCRED" : "LCTOCONCILDEB";
}

// Statement line S opened: each entry tied to it opened on its side on S's account, S's relation rows
// deleted, S open again.
void DesconciliarLinhaExtratoGravarConcil(fw::Conexao& con, int empresa, const LinhaExtratoGravarConcil& s) {
    const auto& [estab, conta, data, sequencia] = s;
    const fw::Valores chave{fw::Variant(empresa), fw::Variant(estab), fw::Variant(conta), fw::Variant(data),
                            fw::Variant(sequencia)};
    const auto lctos = con.ExecuteQuery(TVornConciliarLctoCtbSQL::SelectVerificaDesconciliaLcto(), chave);
    for (const auto& l : lctos->Linhas())
        con.ExecuteDirect(fmt::format(fmt::runtime(TVornConciliarLctoCtbSQL::UpdateLctoCtb()),
                                      ColunaFlagGravarConcil(l[1].AsString() == "C" ? 'C' : 'D')),
                          {fw::Variant("0"), fw::Variant(empresa), l[0]});
    con.ExecuteDirect(TVornConciliarLctoCtbSQL::DeleteConcBancLctoBanc(), chave);
    fw::Valores abrir{fw::Variant("0")};
    abrir.insert(abrir.end(), chave.begin(), chave.end());
    con.ExecuteDirect(TVornConciliarLctoCtbSQL::UpdateConcBancLctoBanc(), abrir);
}

// Unmarking a side tied to statement lines releases every one of them; false when it has none.
bool DesconciliarComExtratoGravarConcil(fw::Conexao& con, int empresa, const LinhaConciliacaoLctoCtb& l) {
    if (l.marcada) return false;
    const auto relacoes = con.ExecuteQuery(TVornConciliarLctoCtbSQL::SelectConcBancLctoBanc(),
                                           {fw::Variant(empresa), fw::Variant(l.chave)});
    std::set<LinhaExtratoGravarConcil> linhas;
    for (const auto& r : relacoes->Linhas())
        linhas.emplace(r[1].AsInt(), r[2].AsInt64(), r[3].AsData(), r[4].AsInt64());
    for (const auto& s : linhas)
        DesconciliarLinhaExtratoGravarConcil(con, empresa, s);
    return !linhas.empty();
}

// The side's flag, only while it is still what the screen read.
void GravarFlagLinhaGravarConcil(fw::Conexao& con, int empresa, const LinhaConciliacaoLctoCtb& l) {
    const auto* coluna = ColunaFlagGravarConcil(l.origem);
    if (l.flag != '2')
        con.ExecuteDirect(TVornConciliarLctoCtbSQL::UpdateConcBancLctoChave(),
                          {fw::Variant(empresa), fw::Variant(l.chave)});
    const bool lidoNulo = l.flagLida.empty();
    fw::Valores valores{fw::Variant(std::string(1, l.flag)), fw::Variant(empresa), fw::Variant(l.chave)};
    if (!lidoNulo) valores.emplace_back(l.flagLida);
    const auto n = con.ExecuteDirect(
        fmt::format(fmt::runtime(TVornConciliarLctoCtbSQL::UpdateLctoCtbSeLido(lidoNulo)), coluna), valores);
    if (n == 0)
        throw fw::ENError(
            fmt::format("O lançamento {} foi alterado por outro usuário. Selecione os lançamentos "
                        "novamente.",
                        l.chave));
}

} // namespace

std::int64_t GravarConciliacaoLctoCtb(fw::Sessao& sessao, int empresa,
                                      const std::vector<LinhaConciliacaoLctoCtb>& linhas) {
    auto& con = sessao.GetConexao();
    std::int64_t gravadas = 0;
    try {
        fw::Transacao transacao(con);
        for (const auto& l : linhas) {
            if (!l.Alterada()) continue;
            if (!DesconciliarComExtratoGravarConcil(con, empresa, l))
                GravarFlagLinhaGravarConcil(con, empresa, l);
            else // the unmarked side itself may be another than the one on the statement's account
                con.ExecuteDirect(fmt::format(fmt::runtime(TVornConciliarLctoCtbSQL::UpdateLctoCtb()),
                                              ColunaFlagGravarConcil(l.origem)),
                                  {fw::Variant("0"), fw::Variant(empresa), fw::Variant(l.chave)});
            ++gravadas;
        }
        transacao.Confirmar();
    } catch (const fw::EnOperacaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError("Erro ao salvar alterações. Mensagem original: " + fw::TextoErroParaUsuario(e));
    }
    return gravadas;
}

} // namespace vorn
