#pragma once
// A demonstration process for the web API: a quantity (required, checked), a description (required by a rule
// when the quantity is 5), a base date and an input file. Its run reports progress, asks whether to add a
// totals row (question "TesteProcessoWeb.Totais": "Sim" adds it), writes info, warning and error messages,
// fills the result "cdsResultado" and, inside a web job, produces the file "resumo.txt".

#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace teste_processo {

inline const fw::DeclaracaoProcesso& DeclaracaoProcessoWeb() {
    static const fw::DeclaracaoProcesso declaracao{
        .caption = "Processo Web de Teste",
        .itens = {{.alias = "pQuantidade",
                   .caption = "Quantidade",
                   .tipo = fw::TipoItemParam::Inteiro,
                   .padrao = "3",
                   .requerido = true},
                  {.alias = "pDescricao",
                   .caption = "Descrição",
                   .tipo = fw::TipoItemParam::Texto,
                   .padrao = "Linha",
                   .regras = {.requerido = "IGUAL(pQuantidade, 5)"}},
                  {.alias = "pDataBase",
                   .caption = "Data Base",
                   .tipo = fw::TipoItemParam::Data,
                   .padrao = "01/03/2026"},
                  {.alias = "pArquivo",
                   .caption = "Arquivo de Entrada",
                   .tipo = fw::TipoItemParam::ArquivoAbrir}},
        .resultados = {{.nome = "cdsResultado",
                        .campos = {{.nome = "CODIGO", .tipo = fw::TipoCampo::Integer, .caption = "Código"},
                                   {.nome = "DESCRICAO",
                                    .tipo = fw::TipoCampo::String,
                                    .tamanho = 60,
                                    .caption = "Descrição"},
                                   {.nome = "VALOR",
                                    .tipo = fw::TipoCampo::FMTBcd,
                                    .tamanho = 18,
                                    .escala = 2,
                                    .caption = "Valor"},
                                   {.nome = "DATA", .tipo = fw::TipoCampo::Date, .caption = "Data"}}}},
        .menus = {{.categoria = "99 Testes", .caption = "Processo Web de Teste"}},
    };
    return declaracao;
}

class TTesteDPProcessoWeb : public fw::TnDMPowerParam {
public:
    explicit TTesteDPProcessoWeb(fw::Sessao& sessao) : TnDMPowerParam(sessao, DeclaracaoProcessoWeb()) {}

protected:
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        const auto quantidade = Param("pQuantidade").GetAsInt64();
        if (quantidade < 1 || quantidade > 100)
            throw fw::EnParam("pQuantidade", "A quantidade deve estar entre 1 e 100");
    }

    void ExecutarProcesso() override {
        const auto quantidade = Param("pQuantidade").GetAsInt64();
        const auto descricao = Param("pDescricao").GetAsString();
        const auto data = Param("pDataBase").GetAsDate();
        Msg(fw::TipoMensagem::Informacao, fmt::format("Gerando {} linhas", quantidade));
        auto& ds = Resultado("cdsResultado");
        ds.EmptyDataSet();
        Progresso().Iniciar(quantidade, "Gerando linhas");
        for (std::int64_t i = 1; i <= quantidade; ++i) {
            VerificarCancelamento();
            AdicionarLinha(ds, i, fmt::format("{} {}", descricao, i),
                           fw::Decimal::Parse(fmt::format("{}.50", i * 10)),
                           data.AddDias(static_cast<int>(i - 1)));
            Progresso().Avancar();
        }
        const int botao = fw::nMessageDlg("Incluir a linha de totais?", fw::TipoDialogo::Confirmacao,
                                          {"Sim", "Não"}, "TesteProcessoWeb.Totais");
        if (botao == 0) {
            AdicionarLinha(ds, 0, "Total", ds.SumFloatValue("VALOR"), data);
            Msg(fw::TipoMensagem::Sucesso, "Totais incluídos");
        } else {
            Msg(fw::TipoMensagem::Aviso, "Totais não incluídos");
        }
        if (descricao == "erro") Msg(fw::TipoMensagem::Erro, "Descrição marcada como erro");
        ProduzirResumo(ds.RecordCount());
    }

private:
    static void AdicionarLinha(fw::TnClientDataSet& ds, std::int64_t codigo, std::string descricao,
                               fw::Decimal valor, fw::Data data) {
        ds.Append();
        ds.FieldByName("CODIGO").SetValue(fw::Variant(codigo));
        ds.FieldByName("DESCRICAO").SetValue(fw::Variant(std::move(descricao)));
        ds.FieldByName("VALOR").SetValue(fw::Variant(valor));
        ds.FieldByName("DATA").SetValue(fw::Variant(data));
        ds.Post();
    }

    // In a web job: "resumo.txt" with the row count and the input file's text, added to the job's files.
    void ProduzirResumo(int linhas) {
        auto& atual = GetSessao().Servico<fw::JobAtual>();
        if (!atual.job) return;
        std::string texto = fmt::format("linhas={}\n", linhas);
        if (const auto& arquivo = Param("pArquivo").GetAsString(); !arquivo.empty()) {
            std::ifstream in(arquivo, std::ios::binary);
            texto += std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            Msg(fw::TipoMensagem::Informacao, "Arquivo de entrada lido");
        }
        const auto caminho = atual.pasta / "resumo.txt";
        std::ofstream(caminho, std::ios::binary) << texto;
        atual.job->AdicionarArquivo({"resumo.txt", caminho, "text/plain; charset=utf-8"});
    }
};

// A process that fails where it is told (pFase: "painel" its checks, "execucao" its run, "resultado" after
// its run was written) with what it is told (pTipo: "erro" the system's error, "padrao" a standard
// exception, "modulo" an exception class of this library, "outro" something that is not an exception class
// at all): whatever it throws, its job ends
// failed and the program goes on.
inline const fw::DeclaracaoProcesso& DeclaracaoProcessoQueFalha() {
    static const fw::DeclaracaoProcesso declaracao{
        .caption = "Processo que Falha",
        .itens =
            {{.alias = "pFase", .caption = "Fase", .tipo = fw::TipoItemParam::Texto, .padrao = "execucao"},
             {.alias = "pTipo", .caption = "Tipo", .tipo = fw::TipoItemParam::Texto, .padrao = "padrao"}},
        .menus = {{.categoria = "99 Testes", .caption = "Processo que Falha"}},
    };
    return declaracao;
}

class TTesteDPProcessoQueFalha : public fw::TnDMPowerParam {
public:
    explicit TTesteDPProcessoQueFalha(fw::Sessao& sessao)
        : TnDMPowerParam(sessao, DeclaracaoProcessoQueFalha()) {}

protected:
    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        FalharNa("painel");
    }
    void ExecutarProcesso() override {
        Msg(fw::TipoMensagem::Informacao, "Iniciado");
        FalharNa("execucao");
    }
    void DepoisExecutareFecharTransacao() override { FalharNa("resultado"); }

private:
    void FalharNa(std::string_view fase) {
        if (Param("pFase").GetAsString() != fase) return;
        const auto tipo = Param("pTipo").GetAsString();
        if (tipo == "erro") throw fw::ENError(fmt::format("Falha de teste na fase {}", fase));
        if (tipo == "outro") throw 42;
        // A class of this library's own: what the program reads of it must be read while the library is open.
        struct EFalhaDoModuloTeste : std::runtime_error {
            using std::runtime_error::runtime_error;
        };
        if (tipo == "modulo") throw EFalhaDoModuloTeste(fmt::format("falha do módulo na fase {}", fase));
        throw std::logic_error(fmt::format("falha padrão na fase {}", fase));
    }
};

} // namespace teste_processo
