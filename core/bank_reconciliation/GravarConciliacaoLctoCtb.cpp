#include "core/bank_reconciliation/GravarConciliacaoLctoCtb.h"

#include "core/bank_reconciliation/VornConciliarLctoCtbSQL_U.h"
#include "entries/journal/RegistroConciliacaoExtrato.h"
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

vorn::LadoConciliacao LadoGravarConcil(char origem) {
    return origem == 'C' ? vorn::LadoConciliacao::Credito : vorn::LadoConciliacao::Debito;
}

// Statement line S opened: each entry tied to it opened on its side on S's account, S's relation rows
// deleted, S open again.
void DesconciliarLinhaExtratoGravarConcil(fw::Conexao& con, vorn::RegistroConciliacaoExtrato& registro,
                                          int empresa, const LinhaExtratoGravarConcil& s) {
    const auto& [estab, conta, data, sequencia] = s;
    const fw::Valores chave{fw::Variant(empresa), fw::Variant(estab), fw::Variant(conta), fw::Variant(data),
                            fw::Variant(sequencia)};
    const auto lctos = con.ExecuteQuery(TVornConciliarLctoCtbSQL::SelectVerificaDesconciliaLcto(), chave);
    for (const auto& l : lctos->Linhas())
        registro.MarcarLcto({empresa, l[0].AsInt64()}, LadoGravarConcil(l[1].AsString() == "C" ? 'C' : 'D'),
                            vorn::FlagConciliacao::Aberta);
    con.ExecuteDirect(TVornConciliarLctoCtbSQL::DeleteConcBancLctoBanc(), chave);
    fw::Valores abrir{fw::Variant("0")};
    abrir.insert(abrir.end(), chave.begin(), chave.end());
    con.ExecuteDirect(TVornConciliarLctoCtbSQL::UpdateConcBancLctoBanc(), abrir);
}

// Unmarking a side tied to statement lines releases every one of them; false when it has none.
bool DesconciliarComExtratoGravarConcil(fw::Conexao& con, vorn::RegistroConciliacaoExtrato& registro,
                                        int empresa, const LinhaConciliacaoLctoCtb& l) {
    if (l.marcada) return false;
    const auto relacoes = con.ExecuteQuery(TVornConciliarLctoCtbSQL::SelectConcBancLctoBanc(),
                                           {fw::Variant(empresa), fw::Variant(l.chave)});
    std::set<LinhaExtratoGravarConcil> linhas;
    for (const auto& r : relacoes->Linhas())
        linhas.emplace(r[1].AsInt(), r[2].AsInt64(), r[3].AsData(), r[4].AsInt64());
    for (const auto& s : linhas)
        DesconciliarLinhaExtratoGravarConcil(con, registro, empresa, s);
    return !linhas.empty();
}

// The side's flag, only while it is still what the screen read.
void GravarFlagLinhaGravarConcil(fw::Conexao& con, vorn::RegistroConciliacaoExtrato& registro, int empresa,
                                 const LinhaConciliacaoLctoCtb& l) {
    if (l.flag != '2')
        con.ExecuteDirect(TVornConciliarLctoCtbSQL::UpdateConcBancLctoChave(),
                          {fw::Variant(empresa), fw::Variant(l.chave)});
    const auto lida =
        l.flagLida.empty() ? vorn::FlagLidaConciliacao::Nula() : vorn::FlagLidaConciliacao::Igual(l.flagLida);
    // The screen's flags are "0", "1" and "2" (ConciliacaoLctoCtb).
    if (!registro.MarcarLcto({empresa, l.chave}, LadoGravarConcil(l.origem),
                             static_cast<vorn::FlagConciliacao>(l.flag), lida))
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
        vorn::RegistroConciliacaoExtrato registro(sessao);
        for (const auto& l : linhas) {
            if (!l.Alterada()) continue;
            if (!DesconciliarComExtratoGravarConcil(con, registro, empresa, l))
                GravarFlagLinhaGravarConcil(con, registro, empresa, l);
            else // the unmarked side itself may be another than the one on the statement's account
                registro.MarcarLcto({empresa, l.chave}, LadoGravarConcil(l.origem),
                                    vorn::FlagConciliacao::Aberta);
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
