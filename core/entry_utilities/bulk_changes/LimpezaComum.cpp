#include "core/entry_utilities/bulk_changes/LimpezaComum.h"

#include "core/entry_utilities/bulk_changes/MensagensLimpezaLcto.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Texto.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn {

std::int64_t NumeroPainelLimpeza(std::string_view texto) {
    const auto t = fw::Trim(std::string(texto));
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return erro == std::errc{} && fim == t.data() + t.size() ? valor : 0;
}

std::optional<std::string> RecusaAlteracaoLctoCtb(fw::Sessao& sessao, OperacaoLctoCtb operacao,
                                                  const SelecaoLctoCtb& selecao,
                                                  const std::vector<AtribuicaoLctoCtb>& atribuicoes) {
    try {
        TnEscritorLctoCtb(sessao).Checar(operacao, selecao, atribuicoes);
    } catch (const fw::EBancoDados&) {
        throw;
    } catch (const fw::ENError& e) {
        return e.what();
    }
    return std::nullopt;
}

std::string TextoOperacaoConcluida(std::int64_t milissegundos) {
    const auto s = milissegundos / 1000;
    return fmt::format("Operação concluída! Tempo decorrido: {:02}:{:02}:{:02}", s / 3600, s / 60 % 60,
                       s % 60);
}

bool ConfirmarLimpeza() {
    const auto pergunta =
        std::string(msg::VornSAtencaoLimpaLcto) + "\r\n" + std::string(msg::VornSDesejaExcluirLcto);
    return fw::nMessageDlg(pergunta, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                           "LimpezaLctoCtbConfirmar") == 0;
}

PeriodoLimpeza ConferirPeriodoLimpeza(fw::TnDMPowerParam& processo, int empresa) {
    const auto inicio = processo.Param("pDataInicial").TentarData();
    if (!inicio || inicio->IsNull())
        throw fw::EnParam("pDataInicial", std::string(msg::VornSLimpaDataIniMovimentoInvalido));
    const auto fim = processo.Param("pDataFinal").TentarData();
    if (!fim || fim->IsNull())
        throw fw::EnParam("pDataFinal", std::string(msg::VornSLimpaDataFimMovimentoInvalido));
    if (*inicio > *fim) throw fw::EnParam("pDataInicial", std::string(msg::VornSLimpaDataMovimentoInvalido));
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa, *inicio, *fim); !recusa.empty())
        throw fw::EnParam("pDataInicial", recusa);
    return {*inicio, *fim};
}

ChavesLimpeza ConferirChavesLimpeza(fw::TnDMPowerParam& processo, fw::Conexao& con, std::string_view tabela,
                                    int empresa) {
    ChavesLimpeza chaves{NumeroPainelLimpeza(processo.Param("pChaveInicial").GetAsString()),
                         NumeroPainelLimpeza(processo.Param("pChaveFinal").GetAsString())};
    if (chaves.inicial == 0 && chaves.final != 0)
        throw fw::EnParam("pChaveInicial", std::string(msg::VornSChaveInicialNInformada));
    if (chaves.final == 0) {
        const auto limites = fw::ExecutarSQL(
            con,
            fmt::format(
                "select MIN(CHAVELCTOCTB), MAX(CHAVELCTOCTB) from {} where CODIGOEMPRESA = :pCodigoEmpresa",
                tabela),
            {fw::Variant(empresa)});
        const auto& minima = limites->Valor(0, 0);
        const auto& maxima = limites->Valor(0, 1);
        if (chaves.inicial == 0) chaves.inicial = minima.IsNull() ? 0 : minima.AsInt64();
        chaves.final = maxima.IsNull() ? 0 : maxima.AsInt64();
    }
    if (chaves.inicial > chaves.final)
        throw fw::EnParam("pChaveInicial", std::string(msg::VornSIntervaloChavesInvalido));
    return chaves;
}

} // namespace vorn
