#pragma once
// Field definitions the rural producer's registers share.

#include "framework/data/TnFieldDefinicao.h"

#include <string>

namespace vorn {

inline constexpr const char* kMenuCadastrosProdutorRural = "01 Cadastros\\32 Produtor Rural Pessoa Física";
inline constexpr const char* kMenuConsultasProdutorRural =
    "01 Cadastros\\32 Produtor Rural Pessoa Física\\00 Consultas";
inline constexpr const char* kMenuAreaProdutorRural = "00 Áreas de Trabalho\\05 Produtor Rural\\01 Cadastros";
inline constexpr const char* kAreaTrabalhoProdutorRural = "TVornDPAreaTrabalhoProdutorRural";

inline constexpr const char* kTiposExploracao =
    "Exploração individual(Imóvel próprio)=1;Condomínio=2;Imóvel arrendado=3;Parceria=4;Comodato=5;Outros=6";

inline constexpr const char* kTiposDocumentoLCDPR =
    "Nota Fiscal=1;Fatura=2;Recibo=3;Contrato=4;Folha de Pagamento=5;Outros=6";
inline constexpr const char* kTiposLancamentoLCDPR =
    "Receita da Atividade Rural=1;Despesas de Custeio e Investimentos=2;Receita de Produtos Entregues no Ano "
    "Ref. "
    "Adiantamento de Recursos Financeiros=3;Não se aplica (não gera Q100)=4";

inline fw::TnFieldDefinicao DefinicaoPercentual(std::string caption, std::string formato = "#,##0.00%") {
    return {.caption = std::move(caption),
            .tipo = fw::TipoCampo::FMTBcd,
            .precisao = 18,
            .escala = 2,
            .required = true,
            .displayFormat = std::move(formato)};
}

inline fw::TnFieldDefinicao DefinicaoCombo(std::string caption, std::string valores, bool requerido = true) {
    return {.caption = std::move(caption),
            .tipo = fw::TipoCampo::Smallint,
            .tamanho = 4,
            .required = requerido,
            .listaValores = std::move(valores)};
}

inline fw::TnFieldDefinicao DefinicaoData(std::string caption, bool requerido) {
    return {.caption = std::move(caption), .tipo = fw::TipoCampo::Date, .required = requerido};
}

// A key numbered by the register itself (never typed).
inline fw::TnFieldDefinicao DefinicaoSequencia(std::string caption = "Sequência") {
    return {.caption = std::move(caption), .tipo = fw::TipoCampo::Integer, .tamanho = 9, .readOnly = true};
}

} // namespace vorn
