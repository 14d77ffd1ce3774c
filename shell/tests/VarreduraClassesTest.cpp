// Every class the program registers, swept over a demonstration installation: the module libraries of the
// build opened as the program opens them, a database filled as `vorn demo` fills it, and each class created
// by name in a session with a demo company selected. A maintenance screen (and its lookup twin) is checked
// against the declared tables and opened on the demo data; a process sets up its panel as the web API and
// the command line do before a run, without running; any other class is created and destroyed. Then, as the
// demonstration's user limited to some companies, every screen lists no other company's row and every
// process refuses another company in its panel. Each problem is one failure line that starts with the
// class's name.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnpqParamItem.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/ProcessosWeb.h"
#include "framework/web/TelasWebJson.h"
#include "shell/tests/ApoioDemo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// Known disagreements kept on purpose, "Classe" (the class as a whole) or "Classe.ASSUNTO" (a field, key,
// selection parameter or panel item) -> why. An entry that no longer matches a problem fails, so that a fixed
// disagreement leaves the list.
const std::map<std::string, std::string> kExcecoesVarredura = {
    {"TVornDPAlterarClassifPlanoEspecifico.pAtualizandoEmpresaPlano",
     "um indicador (0/1) de que a troca vem da atualização da empresa, não uma empresa"},
    {"TVornDPExportaLctoCtb.pCodigoEmpresaDestino",
     "o código que o arquivo exportado leva no lugar da empresa, para o sistema que o lê; nada é lido dela"},
    {"TVornDPGerarDadosPesquisaIBGEResult.pFormaTributEmpresa", "a forma de tributação, não uma empresa"},
    {"TVornDCAjustarApelidoPlanoEspec",
     "a consulta em memória das contas do arquivo da ECD lido: não lê tabela alguma, suas linhas são a lista "
     "que o assistente lhe dá"},
};

// Captions that are the field's name because users know the field by that acronym.
const std::set<std::string> kSiglasVarredura = {"CEP", "CAEPF", "SUFRAMA"};

// Registers of the installation that companies' rows link to without making them the company's: held
// table -> why.
const std::map<std::string, std::string> kRegistrosComunsVarredura = {
    {"PLANOREFERENCIAL", "os planos referenciais são publicados pela Receita, os mesmos para todas as "
                         "empresas; a ligação de uma conta da empresa a eles é da empresa"},
    {"PLANOREFERCONTAS", "as contas dos planos referenciais, as mesmas para todas as empresas"},
};

enum class TipoClasseVarredura { Tela, Processo, Outra };

struct ProblemaVarredura {
    std::string assunto; // the field, key, parameter or item; empty: the class
    std::string texto;
};

// The installation the sweep runs on.
struct InstalacaoVarredura {
    teste::InstalacaoDemo demo;
    std::map<std::string, TipoClasseVarredura> tipos;
    std::map<std::string, std::string> falhasCriacao;
};

std::string TextoExcecaoVarredura(const std::exception_ptr& erro) {
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "exceção desconhecida";
    }
}

std::string JuntarVarredura(const std::vector<std::string>& nomes) {
    std::string texto;
    for (const auto& nome : nomes)
        texto += (texto.empty() ? "" : ", ") + nome;
    return texto;
}

void PrepararInstalacaoVarredura(InstalacaoVarredura& inst) {
    teste::PrepararDemo(inst.demo);
    // Each class by what it is, not by its name.
    fw::Sessao sessao(inst.demo.banco.Conectar(), fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    teste::SelecionarDemo(sessao, inst.demo.empresas.front());
    for (const auto& classe : fw::ClassesRegistradas()) {
        if (teste::kClassesDeTesteDemo.contains(classe)) continue;
        auto& tipo = inst.tipos[classe] = TipoClasseVarredura::Outra;
        try {
            auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(classe);
            if (dynamic_cast<fw::TnDMClientDataSet*>(dm.get()))
                tipo = TipoClasseVarredura::Tela;
            else if (dynamic_cast<fw::TnDMPowerParam*>(dm.get()))
                tipo = TipoClasseVarredura::Processo;
            fw::Instancias::DestruirDMDefinitivo(dm);
        } catch (...) {
            inst.falhasCriacao[classe] = TextoExcecaoVarredura(std::current_exception());
        }
    }
}

// ---- Screens ----

// A dataset field against the column named like it:
//   String                  varchar(n) with the field's size from 1 to n, or memo
//   Memo                    memo or varchar
//   Smallint, Integer,      smallint, integer or bigint, the field at least as wide as the column (a
//   Largeint                narrower field refuses values the column holds)
//   Currency, BCD, FMTBcd   decimal with the same scale, the field's digits not above the column's
//   Float                   decimal
//   Date / DateTime         date / datetime
//   Boolean / Blob          boolean / blob
// A lookup twin only reads: its text may be wider than the column (several show a composed description),
// which is noted, not failed.
struct AcordoTipoVarredura {
    std::optional<std::string> desacordo;
    std::optional<std::string> nota;
};

int LarguraInteiroVarredura(fw::TipoCampo tipo) {
    return tipo == fw::TipoCampo::Smallint ? 2 : tipo == fw::TipoCampo::Integer ? 4 : 8;
}

int LarguraInteiroVarredura(fw::TipoColuna tipo) {
    return tipo == fw::TipoColuna::Smallint ? 2 : tipo == fw::TipoColuna::Integer ? 4 : 8;
}

std::string NomeColunaVarredura(const fw::ColunaDef& coluna) {
    using fw::TipoColuna;
    switch (coluna.tipo) {
    case TipoColuna::Integer:
        return "integer";
    case TipoColuna::Bigint:
        return "bigint";
    case TipoColuna::Smallint:
        return "smallint";
    case TipoColuna::Decimal:
        return fmt::format("decimal({},{})", coluna.tamanho, coluna.escala);
    case TipoColuna::Texto:
        return fmt::format("varchar({})", coluna.tamanho);
    case TipoColuna::Memo:
        return "memo";
    case TipoColuna::Date:
        return "date";
    case TipoColuna::DateTime:
        return "datetime";
    case TipoColuna::Blob:
        return "blob";
    case TipoColuna::Boolean:
        return "boolean";
    }
    return "?";
}

AcordoTipoVarredura AcordoTipoCampoVarredura(const fw::TnField& campo, const fw::ColunaDef& coluna,
                                             bool soLeitura) {
    using fw::TipoCampo;
    using fw::TipoColuna;
    const auto tipo = campo.Tipo();
    const auto c = coluna.tipo;
    const auto texto = [&](std::string_view porque) {
        return fmt::format("{}({}) e a coluna {}: {}", fw::NomeTipoCampo(tipo), campo.Tamanho(),
                           NomeColunaVarredura(coluna), porque);
    };
    const auto desacordo = [&](std::string_view porque) {
        return AcordoTipoVarredura{.desacordo = texto(porque)};
    };
    const bool inteira = c == TipoColuna::Smallint || c == TipoColuna::Integer || c == TipoColuna::Bigint;
    switch (tipo) {
    case TipoCampo::String:
        if (c == TipoColuna::Memo) return {};
        if (c != TipoColuna::Texto) return desacordo("tipos diferentes");
        if (campo.Tamanho() <= 0) return desacordo("texto sem tamanho numa coluna limitada");
        if (campo.Tamanho() > coluna.tamanho) {
            if (soLeitura) return {.nota = texto("texto mais largo que a coluna, numa consulta")};
            return desacordo("texto maior que a coluna");
        }
        return {};
    case TipoCampo::Memo:
        if (c == TipoColuna::Memo || c == TipoColuna::Texto) return {};
        return desacordo("tipos diferentes");
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        if (!inteira) return desacordo("tipos diferentes");
        if (LarguraInteiroVarredura(tipo) < LarguraInteiroVarredura(c))
            return desacordo("inteiro mais estreito que a coluna");
        return {};
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        if (c != TipoColuna::Decimal) return desacordo("tipos diferentes");
        if (campo.Escala() != coluna.escala)
            return desacordo(fmt::format("{} casas decimais no campo", campo.Escala()));
        if (campo.Tamanho() > coluna.tamanho) return desacordo("mais dígitos que a coluna");
        return {};
    case TipoCampo::Float:
        if (c == TipoColuna::Decimal) return {};
        return desacordo("tipos diferentes");
    case TipoCampo::Date:
        if (c == TipoColuna::Date) return {};
        return desacordo("tipos diferentes");
    case TipoCampo::DateTime:
        if (c == TipoColuna::DateTime) return {};
        return desacordo("tipos diferentes");
    case TipoCampo::Boolean:
        if (c == TipoColuna::Boolean) return {};
        return desacordo("tipos diferentes");
    case TipoCampo::Blob:
        if (c == TipoColuna::Blob) return {};
        return desacordo("tipos diferentes");
    default:
        return desacordo("tipo sem coluna que lhe corresponda");
    }
}

const fw::ColunaDef* ColunaVarredura(const fw::TabelaDef& tabela, std::string_view nome) {
    const auto it = std::find_if(tabela.colunas.begin(), tabela.colunas.end(),
                                 [&](const fw::ColunaDef& c) { return fw::MesmoTexto(c.nome, nome); });
    return it == tabela.colunas.end() ? nullptr : &*it;
}

// "DataLctoCtb_MAIORIGUAL" -> "DataLctoCtb": the column a selection parameter compares.
std::string ColunaDaSelecaoVarredura(std::string nome) {
    for (const std::string_view sufixo : {"_MAIORIGUAL", "_MENORIGUAL"})
        if (nome.size() > sufixo.size() && fw::MesmoTexto(nome.substr(nome.size() - sufixo.size()), sufixo))
            return nome.substr(0, nome.size() - sufixo.size());
    return nome;
}

// The columns of the declared query's result on the session's selection, upper-case.
std::set<std::string> ColunasDaConsultaVarredura(fw::Sessao& sessao, fw::TnDMClientDataSet& tela) {
    const auto& declaracao = tela.Declaracao();
    std::vector<fw::Variant> valores;
    const auto condicao = sessao.Selecao().CondicaoSelecao(fw::SepararCampos(tela.PegarVerificaSelecao()),
                                                           declaracao.alias, valores);
    auto cmd = sessao.GetConexao().Preparar(fw::InserirSelecao(declaracao.sql, condicao));
    cmd->BindTodos(valores);
    cmd->Abrir();
    std::set<std::string> colunas;
    for (std::size_t i = 0; i < cmd->QtdColunas(); ++i)
        colunas.insert(fw::MaiusculaASCII(cmd->Coluna(i).nome));
    return colunas;
}

struct ResultadoTelaVarredura {
    std::vector<ProblemaVarredura> problemas;
    // Not columns of the table: brought by the query (a join or an expression) or filled in memory.
    std::vector<std::string> camposDaConsulta;
    std::vector<std::string> camposCalculados;
    std::vector<std::string> notas;
    int linhas = 0;
};

// A field that is a column of the table must agree with it; any other field must come from the query or be
// calculated. The key and the selection are columns of the table: the screen writes by its key and the
// selection qualifies the table's alias. A lookup twin never writes, so its key may come from the query.
void ConferirDeclaracaoVarredura(fw::Sessao& sessao, fw::TnDMClientDataSet& tela, ResultadoTelaVarredura& r) {
    const auto& declaracao = tela.Declaracao();
    const auto* tabela = fw::RegistroEsquema::Instancia().Achar(declaracao.tabela);
    if (!tabela) {
        r.problemas.push_back({{}, fmt::format("a tabela {} não está declarada", declaracao.tabela)});
        return;
    }
    const bool soLeitura = dynamic_cast<fw::TnDCClientDataSet*>(&tela) != nullptr;
    // A query that does not open is reported when the screen opens; its fields are not judged without it.
    std::optional<std::set<std::string>> colunasConsulta;
    try {
        colunasConsulta = ColunasDaConsultaVarredura(sessao, tela);
    } catch (const std::exception&) {
    }
    const auto daConsulta = [&](const std::string& nome) {
        return !colunasConsulta || colunasConsulta->contains(fw::MaiusculaASCII(nome));
    };
    auto& cds = tela.CDS();
    for (const fw::TnField& campo : cds.Fields()) {
        if (const auto* coluna = ColunaVarredura(*tabela, campo.Nome())) {
            const auto acordo = AcordoTipoCampoVarredura(campo, *coluna, soLeitura);
            if (acordo.desacordo)
                r.problemas.push_back(
                    {campo.Nome(), fmt::format("campo {}: {}", campo.Nome(), *acordo.desacordo)});
            if (acordo.nota) r.notas.push_back(fmt::format("campo {}: {}", campo.Nome(), *acordo.nota));
        } else if (campo.Calculado()) {
            r.camposCalculados.push_back(campo.Nome());
        } else if (daConsulta(campo.Nome())) {
            r.camposDaConsulta.push_back(campo.Nome());
        } else {
            r.problemas.push_back(
                {campo.Nome(), fmt::format("campo {}: não é coluna de {} nem vem da consulta", campo.Nome(),
                                           tabela->nome)});
        }
    }
    for (const auto& chave : fw::SepararCampos(tela.ChavePrimaria())) {
        if (!cds.FindField(chave))
            r.problemas.push_back({chave, fmt::format("chave {}: não é campo", chave)});
        if (ColunaVarredura(*tabela, chave)) continue;
        if (soLeitura && daConsulta(chave))
            r.notas.push_back(fmt::format("chave {}: vem da consulta", chave));
        else
            r.problemas.push_back({chave, fmt::format("chave {}: não é coluna de {}", chave, tabela->nome)});
    }
    for (const auto& parametro : fw::SepararCampos(tela.PegarVerificaSelecao())) {
        if (!ColunaVarredura(*tabela, ColunaDaSelecaoVarredura(parametro)))
            r.problemas.push_back(
                {parametro, fmt::format("seleção {}: não é coluna de {}", parametro, tabela->nome)});
    }
}

// Every field the web screen describes, a hidden one too (the grid's column list offers it), is named by a
// caption of its own, never by its column's name.
void ConferirCaptionsVarredura(fw::Sessao& sessao, fw::TnDMClientDataSet& tela, ResultadoTelaVarredura& r) {
    const auto definicao = fw::web::DefinicaoTelaJson(sessao, tela, "");
    for (const auto& campo : definicao.at("camposDefinicao")) {
        const auto nome = campo.value("nome", "");
        const auto caption = fw::Trim(campo.value("caption", ""));
        if (caption.empty() || (caption == nome && !kSiglasVarredura.contains(nome)))
            r.problemas.push_back({nome, fmt::format("campo {}: sem caption própria", nome)});
    }
}

void LerLinhasVarredura(fw::TnDMClientDataSet& tela, ResultadoTelaVarredura& r) {
    tela.Abrir();
    auto& cds = tela.CDS();
    for (cds.First(); !cds.Eof(); cds.Next()) {
        for (const fw::TnField& campo : cds.Fields()) {
            (void)campo.Value();
            (void)campo.DisplayText();
        }
        ++r.linhas;
    }
}

// The declaration once, then the screen opened on each demo company when it needs a selection (once when it
// needs none), a new instance for each as the program creates it.
std::vector<ProblemaVarredura> ConferirTelaVarredura(const InstalacaoVarredura& inst, fw::Sessao& sessao,
                                                     const std::string& classe, ResultadoTelaVarredura& r) {
    try {
        for (const auto& selecao : inst.demo.empresas) {
            teste::SelecionarDemo(sessao, selecao);
            auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(classe);
            auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
            if (&selecao == &inst.demo.empresas.front()) {
                ConferirDeclaracaoVarredura(sessao, tela, r);
                ConferirCaptionsVarredura(sessao, tela, r);
            }
            LerLinhasVarredura(tela, r);
            const bool porEmpresa = !tela.PegarVerificaSelecao().empty();
            fw::Instancias::DestruirDMDefinitivo(dm);
            if (!porEmpresa) break;
        }
    } catch (...) {
        r.problemas.push_back({{}, TextoExcecaoVarredura(std::current_exception())});
    }
    return r.problemas;
}

// ---- Processes ----

// The panel as GET /api/processes/{classe} describes it, then the values of a run (every item's text, as the
// web job and `vorn run -p` hand them over) set on a new instance.
std::vector<ProblemaVarredura> ConferirProcessoVarredura(fw::Sessao& sessao, const std::string& classe) {
    std::vector<ProblemaVarredura> problemas;
    auto& instancias = sessao.Servico<fw::Instancias>();
    auto dm = instancias.CriarDMNovo(classe);
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    // What GET /api/processes/{classe} answers: the items as the web client gets them, and the results.
    const auto painel = fw::web::PainelJson(processo);
    for (const auto& item : painel.at("itens")) {
        const auto alias = item.value("alias", "");
        if (alias.empty()) problemas.push_back({{}, "item sem alias"});
        if (item.value("tipo", "").empty())
            problemas.push_back({alias, fmt::format("item {}: sem tipo", alias)});
    }
    for (const auto& resultado : processo.Resultados())
        for (const fw::TnField& campo : resultado->Fields())
            if (campo.Tipo() == fw::TipoCampo::Desconhecido)
                problemas.push_back({resultado->Nome(), fmt::format("resultado {}: campo {} sem tipo",
                                                                    resultado->Nome(), campo.Nome())});
    std::vector<std::pair<std::string, std::string>> valores;
    auto& itens = processo.Painel();
    for (std::size_t i = 0; i < itens.Count(); ++i)
        valores.emplace_back(itens[i].Alias(), itens[i].GetAsString());
    fw::Instancias::DestruirDMDefinitivo(dm);
    auto novo = instancias.CriarDMNovo(classe);
    dynamic_cast<fw::TnDMPowerParam&>(*novo).AplicarTextos(valores);
    fw::Instancias::DestruirDMDefinitivo(novo);
    return problemas;
}

// ---- Company isolation ----

// The demonstration's user limited to companies 1 and 2.
constexpr const char* kUsuarioLimitadoVarredura = "contador";

// A field that holds a company: the screen's company fields, a declared field of the company's type, an
// integer field named for a company ("EMPRESADETENTORA", "CODIGOEMPRESAPART").
bool CampoDeEmpresaVarredura(fw::TnDMClientDataSet& tela, const fw::TnField& campo) {
    const auto empresas = tela.CamposEmpresa();
    if (std::any_of(empresas.begin(), empresas.end(),
                    [&](const std::string& nome) { return fw::MesmoTexto(nome, campo.Nome()); }))
        return true;
    const auto& declarados = tela.Declaracao().campos;
    const auto declarado = std::find_if(declarados.begin(), declarados.end(), [&](const fw::CampoTela& c) {
        return fw::MesmoTexto(c.nome, campo.Nome());
    });
    if (declarado != declarados.end() && fw::MesmoTexto(declarado->dicionario, "CODIGOEMPRESA")) return true;
    const auto tipo = campo.Tipo();
    const bool inteiro =
        tipo == fw::TipoCampo::Smallint || tipo == fw::TipoCampo::Integer || tipo == fw::TipoCampo::Largeint;
    const auto nome = fw::MaiusculaASCII(campo.Nome());
    // A kind or a count of companies is not one.
    return inteiro && nome.find("EMPRESA") != std::string::npos && !nome.starts_with("TIPO") &&
           !nome.starts_with("QTD") && !nome.starts_with("CONDICAO");
}

// A table that only links the rows of another to the companies holding them: every column of it is its own
// key, the other table's key (by a foreign key or by the key's column names: the suite's links declare no
// foreign key) or the company and establishment. A table that keeps more of its own (a company's option
// naming a shared currency) does not make the shared register the company's. Its rows of the held table's
// key, by key text -> the companies.
struct TitularesVarredura {
    std::string tabela;
    std::vector<std::string> colunas; // the held table's key, as the screen names it
    std::map<std::string, std::set<std::int64_t>> empresas;
};

std::string TextoChaveVarredura(const std::vector<fw::Variant>& valores) {
    std::string texto;
    for (const auto& v : valores)
        texto += v.AsString() + "|";
    return texto;
}

// The columns of `titular` that hold the key of `tabela`, in the key's order; empty when it has not all.
std::vector<std::pair<std::string, std::string>> LigacaoTitularVarredura(const fw::TabelaDef& titular,
                                                                         const fw::TabelaDef& tabela) {
    for (const auto& fk : titular.chavesEstrangeiras)
        if (fw::MesmoTexto(fk.tabelaRef, tabela.nome) && !fk.colunas.empty()) {
            std::vector<std::pair<std::string, std::string>> ligacao;
            for (std::size_t i = 0; i < fk.colunas.size() && i < fk.colunasRef.size(); ++i)
                ligacao.emplace_back(fk.colunas[i], fk.colunasRef[i]);
            return ligacao;
        }
    std::vector<std::pair<std::string, std::string>> ligacao;
    for (const auto& chave : tabela.chavePrimaria) {
        if (!ColunaVarredura(titular, chave)) return {};
        ligacao.emplace_back(chave, chave);
    }
    return ligacao;
}

std::vector<TitularesVarredura> TitularesDaTabelaVarredura(fw::Conexao& con, const std::string& nome) {
    std::vector<TitularesVarredura> titulares;
    const auto* tabela = fw::RegistroEsquema::Instancia().Achar(nome);
    if (!tabela || tabela->chavePrimaria.empty() || kRegistrosComunsVarredura.contains(tabela->nome))
        return titulares;
    for (const auto& h : fw::RegistroEsquema::Instancia().Tabelas()) {
        if (fw::MesmoTexto(h.nome, tabela->nome) || !ColunaVarredura(h, "CODIGOEMPRESA")) continue;
        const auto ligacao = LigacaoTitularVarredura(h, *tabela);
        if (ligacao.empty()) continue;
        const auto soLigacao = std::all_of(h.colunas.begin(), h.colunas.end(), [&](const fw::ColunaDef& c) {
            const auto em = [&](const auto& nomes, auto nome) {
                return std::any_of(nomes.begin(), nomes.end(),
                                   [&](const auto& n) { return fw::MesmoTexto(nome(n), c.nome); });
            };
            return fw::MesmoTexto(c.nome, "CODIGOEMPRESA") || fw::MesmoTexto(c.nome, "CODIGOESTAB") ||
                   em(h.chavePrimaria, [](const std::string& n) { return n; }) ||
                   em(ligacao, [](const std::pair<std::string, std::string>& l) { return l.first; });
        });
        if (!soLigacao) continue;
        TitularesVarredura t{.tabela = h.nome};
        std::string lista;
        for (const auto& [deles, nossa] : ligacao) {
            lista += deles + ", ";
            t.colunas.push_back(nossa);
        }
        auto cmd = con.Preparar(fmt::format("SELECT {}CODIGOEMPRESA FROM {}", lista, h.nome));
        cmd->Abrir();
        while (cmd->Proximo()) {
            std::vector<fw::Variant> chave;
            for (std::size_t i = 0; i < ligacao.size(); ++i)
                chave.push_back(cmd->Valor(i));
            const auto empresa = cmd->Valor(ligacao.size());
            if (!empresa.IsNull()) t.empresas[TextoChaveVarredura(chave)].insert(empresa.AsInt64());
        }
        if (!t.empresas.empty()) titulares.push_back(std::move(t));
    }
    return titulares;
}

// The rows the limited user reads on the screen, with each of its companies selected: no field holds a
// company of another, and no row is held only by other companies in a table that names its holders.
std::vector<ProblemaVarredura> ConferirIsolamentoTelaVarredura(const InstalacaoVarredura& inst,
                                                               fw::Sessao& sessao,
                                                               const std::string& classe) {
    const auto* permitidas = sessao.EmpresasLimitadas();
    if (!permitidas) return {{{}, "o usuário limitado vê todas as empresas"}};
    std::vector<ProblemaVarredura> problemas;
    std::set<std::string> vistos;
    const auto relatar = [&](const std::string& assunto, const std::string& texto) {
        if (vistos.insert(assunto + texto).second) problemas.push_back({assunto, texto});
    };
    for (const auto& selecao : inst.demo.empresas) {
        if (!permitidas->contains(selecao.empresa)) continue;
        teste::SelecionarDemo(sessao, selecao);
        auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(classe);
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        try {
            tela.Abrir();
        } catch (const fw::ESemAcessoEmpresa& e) {
            relatar({}, fmt::format("a leitura recusa o usuário: {}", e.what()));
            fw::Instancias::DestruirDMDefinitivo(dm);
            continue;
        }
        auto& cds = tela.CDS();
        std::vector<const fw::TnField*> deEmpresa;
        for (const fw::TnField& campo : cds.Fields())
            if (CampoDeEmpresaVarredura(tela, campo)) deEmpresa.push_back(&campo);
        const auto titulares = deEmpresa.empty()
                                   ? TitularesDaTabelaVarredura(sessao.GetConexao(), tela.Declaracao().tabela)
                                   : std::vector<TitularesVarredura>{};
        for (cds.First(); !cds.Eof(); cds.Next()) {
            for (const auto* campo : deEmpresa)
                if (!campo->IsNull() && !permitidas->contains(campo->AsInt64()))
                    relatar(campo->Nome(),
                            fmt::format("campo {}: lista a empresa {}", campo->Nome(), campo->AsInt64()));
            for (const auto& t : titulares) {
                std::vector<fw::Variant> chave;
                bool temChave = true;
                for (const auto& coluna : t.colunas) {
                    const auto* campo = cds.FindField(coluna);
                    if (!campo)
                        temChave = false;
                    else
                        chave.push_back(campo->Value());
                }
                if (!temChave) continue;
                const auto it = t.empresas.find(TextoChaveVarredura(chave));
                if (it == t.empresas.end()) continue;
                if (std::none_of(it->second.begin(), it->second.end(),
                                 [&](std::int64_t e) { return permitidas->contains(e); }))
                    relatar(t.tabela, fmt::format("lista uma linha só da empresa {} em {}",
                                                  *it->second.begin(), t.tabela));
            }
        }
        const bool porEmpresa = !tela.PegarVerificaSelecao().empty();
        fw::Instancias::DestruirDMDefinitivo(dm);
        if (!porEmpresa) break;
    }
    return problemas;
}

// An item that may name a company: by its alias or its dictionary type as the run's checks read them, or
// an item that takes a code or a list with the word "Empresa" in its alias ("pEmpresaContraparte", not
// "pGrupoEmpresarial").
bool ItemDeEmpresaVarredura(const fw::TnpqParamItem& item) {
    if (fw::NomeDeEmpresas(item.Alias()) || fw::MesmoTexto(item.Dicionario(), "CODIGOEMPRESA")) return true;
    using fw::TipoItemParam;
    const auto tipo = item.Tipo();
    if (tipo != TipoItemParam::Inteiro && tipo != TipoItemParam::Texto && tipo != TipoItemParam::Inclusao &&
        tipo != TipoItemParam::Oculto)
        return false;
    const std::string_view alias = item.Alias();
    const auto p = alias.find("Empresa");
    if (p == std::string_view::npos) return false;
    const auto fim = p + std::string_view("Empresa").size();
    return fim == alias.size() || (alias[fim] >= 'A' && alias[fim] <= 'Z');
}

// Every panel item that names a company, set to one the limited user may not see, refuses the run's
// checks naming it.
std::vector<ProblemaVarredura> ConferirIsolamentoProcessoVarredura(const InstalacaoVarredura& inst,
                                                                   fw::Sessao& sessao,
                                                                   const std::string& classe) {
    const auto* permitidas = sessao.EmpresasLimitadas();
    if (!permitidas) return {{{}, "o usuário limitado vê todas as empresas"}};
    std::vector<ProblemaVarredura> problemas;
    const auto outra =
        std::find_if(inst.demo.empresas.begin(), inst.demo.empresas.end(),
                     [&](const teste::EmpresaDemo& e) { return !permitidas->contains(e.empresa); });
    if (outra == inst.demo.empresas.end()) return problemas;
    auto& instancias = sessao.Servico<fw::Instancias>();
    std::vector<std::string> aliases;
    {
        auto dm = instancias.CriarDMNovo(classe);
        auto& itens = dynamic_cast<fw::TnDMPowerParam&>(*dm).Painel();
        for (std::size_t i = 0; i < itens.Count(); ++i)
            if (ItemDeEmpresaVarredura(itens[i])) aliases.push_back(itens[i].Alias());
        fw::Instancias::DestruirDMDefinitivo(dm);
    }
    const auto texto = std::to_string(outra->empresa);
    for (const auto& alias : aliases) {
        auto dm = instancias.CriarDMNovo(classe);
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        try {
            processo.AplicarTextos({{alias, texto}});
            processo.Validar();
            problemas.push_back({alias, fmt::format("item {}: aceita a empresa {}", alias, texto)});
        } catch (const fw::ESemAcessoEmpresa&) {
        } catch (const std::exception& e) {
            problemas.push_back({alias, fmt::format("item {}: a empresa {} recusada por outro motivo: {}",
                                                    alias, texto, e.what())});
        }
        fw::Instancias::DestruirDMDefinitivo(dm);
    }
    return problemas;
}

// ---- The sweep ----

using ConferenciaVarredura = std::function<std::vector<ProblemaVarredura>(fw::Sessao&, const std::string&)>;

// Each problem not listed in kExcecoesVarredura is a failure line naming the class; at the end every listed
// exception must have matched a problem.
class RelatorVarredura {
public:
    void Relatar(const std::string& classe, const ProblemaVarredura& problema) {
        auto excecao = kExcecoesVarredura.find(classe);
        if (excecao == kExcecoesVarredura.end() && !problema.assunto.empty())
            excecao = kExcecoesVarredura.find(classe + "." + problema.assunto);
        if (excecao != kExcecoesVarredura.end())
            usadas_.insert(excecao->first);
        else
            ADD_FAILURE() << classe << ": " << problema.texto;
    }

    void ConferirExcecoes() const {
        for (const auto& [chave, porque] : kExcecoesVarredura)
            if (!usadas_.contains(chave))
                ADD_FAILURE() << chave << ": a exceção já não é necessária (" << porque << ")";
    }

private:
    std::set<std::string> usadas_;
};

// Runs the check on each class with the first demo company selected, in one session as the web front opens
// one screen after another (a session per class costs a connection each, slow on PostgreSQL); an exception
// is one more problem.
void VarrerVarredura(const InstalacaoVarredura& inst, RelatorVarredura& relator,
                     const std::vector<std::string>& classes, const ConferenciaVarredura& conferir,
                     const std::string& usuario = {}) {
    fw::Sessao sessao(inst.demo.banco.Conectar(), fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    if (!usuario.empty()) fw::CarregarUsuario(sessao, usuario);
    for (const auto& classe : classes) {
        sessao.Selecao().Limpar();
        teste::SelecionarDemo(sessao, inst.demo.empresas.front());
        std::vector<ProblemaVarredura> problemas;
        try {
            problemas = conferir(sessao, classe);
        } catch (...) {
            problemas.push_back({{}, TextoExcecaoVarredura(std::current_exception())});
        }
        for (const auto& problema : problemas)
            relator.Relatar(classe, problema);
    }
}

std::vector<std::string> ClassesDoTipoVarredura(const InstalacaoVarredura& inst, TipoClasseVarredura tipo) {
    std::vector<std::string> classes;
    for (const auto& [classe, t] : inst.tipos)
        if (t == tipo && !inst.falhasCriacao.contains(classe)) classes.push_back(classe);
    return classes;
}

void VarrerTelasVarredura(const InstalacaoVarredura& inst, RelatorVarredura& relator) {
    const auto telas = ClassesDoTipoVarredura(inst, TipoClasseVarredura::Tela);
    ASSERT_FALSE(telas.empty());
    std::map<std::string, ResultadoTelaVarredura> resultados;
    VarrerVarredura(inst, relator, telas, [&](fw::Sessao& sessao, const std::string& classe) {
        return ConferirTelaVarredura(inst, sessao, classe, resultados[classe]);
    });
    int linhas = 0;
    // What the declarations hold beyond their table's columns, for whoever rewrites them.
    for (const auto& [classe, r] : resultados) {
        linhas += r.linhas;
        if (!r.camposDaConsulta.empty())
            std::cout << classe << ": campos da consulta: " << JuntarVarredura(r.camposDaConsulta) << "\n";
        if (!r.camposCalculados.empty())
            std::cout << classe << ": campos calculados: " << JuntarVarredura(r.camposCalculados) << "\n";
        for (const auto& nota : r.notas)
            std::cout << classe << ": " << nota << "\n";
    }
    EXPECT_GT(linhas, 0) << "nenhuma tela leu a demonstração";
}

// One test: ctest runs each test in a process of its own, and the demo costs more than all the checks
// together.
TEST(VarreduraClassesTest, CadaClasseRegistradaNaDemonstracao) {
    InstalacaoVarredura inst;
    try {
        PrepararInstalacaoVarredura(inst);
    } catch (const std::exception& e) {
        FAIL() << "instalação de demonstração: " << e.what();
    }
    for (const auto& falha : inst.demo.bibliotecas.Falhas())
        ADD_FAILURE() << falha.arquivo << ": " << falha.mensagem;
    EXPECT_FALSE(inst.demo.bibliotecas.Abertas().empty());
    RelatorVarredura relator;
    // The set-up created every class to tell its kind.
    for (const auto& [classe, erro] : inst.falhasCriacao)
        relator.Relatar(classe, {{}, "não foi criada: " + erro});

    VarrerTelasVarredura(inst, relator);

    const auto processos = ClassesDoTipoVarredura(inst, TipoClasseVarredura::Processo);
    EXPECT_FALSE(processos.empty());
    VarrerVarredura(inst, relator, processos, &ConferirProcessoVarredura);

    // As the user limited to some companies: no screen lists and no process takes another's.
    VarrerVarredura(
        inst, relator, ClassesDoTipoVarredura(inst, TipoClasseVarredura::Tela),
        [&](fw::Sessao& sessao, const std::string& classe) {
            return ConferirIsolamentoTelaVarredura(inst, sessao, classe);
        },
        kUsuarioLimitadoVarredura);
    VarrerVarredura(
        inst, relator, processos,
        [&](fw::Sessao& sessao, const std::string& classe) {
            return ConferirIsolamentoProcessoVarredura(inst, sessao, classe);
        },
        kUsuarioLimitadoVarredura);

    // Engines, forms: created and destroyed.
    VarrerVarredura(inst, relator, ClassesDoTipoVarredura(inst, TipoClasseVarredura::Outra),
                    [](fw::Sessao& sessao, const std::string& classe) {
                        auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(classe);
                        fw::Instancias::DestruirDMDefinitivo(dm);
                        return std::vector<ProblemaVarredura>{};
                    });
    relator.ConferirExcecoes();
}

} // namespace
} // namespace vorn
