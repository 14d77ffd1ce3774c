#include "reconciliation/open_finance_cards/VornIntegraDadosEqualsAntecipacao_U.h"

#include "framework/db/RotinasSQL.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"

namespace vorn {

const char* TVornIntegraDadosEqualsAntecipacao::NomeTipo() const {
    return "Antecipações";
}

std::string TVornIntegraDadosEqualsAntecipacao::GetURL() const {
    return "/parceiro/antecipacoes/dia?periodo=7&agrupamento=1&agruparAdquirentes=0&dataInicio=" +
           FRecordParam.DataInicio.ToISO() + "&dataFim=" + FRecordParam.DataFim.ToISO();
}

void TVornIntegraDadosEqualsAntecipacao::DeletarRegistros() {
    DeletarJanela(TVornIntegracaoApiEqualsSQL::GetSQLDeleteAntecipacaoEquals());
}

void TVornIntegraDadosEqualsAntecipacao::InserirRegistros() {
    for (const auto& [chave, antecipacao] : FDicAntecipacao)
        Enfileirar(TVornIntegracaoApiEqualsSQL::GetSQLInsertAntecipacaoEquals(),
                   {fw::Variant(antecipacao.Operadora), fw::Variant(antecipacao.Data),
                    fw::Variant(fw::RoundValor(antecipacao.Valor)),
                    fw::Variant(fw::RoundValor(antecipacao.Taxa))});
}

bool TVornIntegraDadosEqualsAntecipacao::ProcessarRetorno(const nlohmann::json& resposta) {
    if (!resposta.is_array()) throw ERespostaInvalidaEquals("a resposta não é uma lista");
    for (const auto& elemento : resposta) {
        const auto& adquirente = Objeto(elemento);
        const int operadora = Inteiro(adquirente, "id");
        for (const auto& ponto : Lista(adquirente, "series")) {
            const auto& serie = Objeto(ponto);
            const TnRecordDadosAntecipacao lido{.Operadora = operadora,
                                                .Valor = Valor(serie, "valor"),
                                                .Taxa = Valor(serie, "comissao"),
                                                .Data = Data(serie, "data")};
            if (operadora <= 0 || lido.Valor.Sign() <= 0) {
                ++FDadosFalha;
                AddOperadora(TnEqualsFuncoes::TextoJson(adquirente, "nome"));
                continue;
            }
            // Points of one day and acquirer add up: the table holds one row for them.
            auto& antecipacao = FDicAntecipacao[{lido.Data, operadora}];
            antecipacao.Operadora = operadora;
            antecipacao.Data = lido.Data;
            antecipacao.Valor += lido.Valor;
            antecipacao.Taxa += lido.Taxa;
            ++FDadosOK;
        }
    }
    return false;
}

} // namespace vorn
