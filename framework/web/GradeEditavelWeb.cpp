// An editable process result and its value cards (see GradeEditavelWeb.h).

#include "framework/web/GradeEditavelWeb.h"

#include "framework/base/Decimal.h"
#include "framework/base/Json.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnAction.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/rules/ExpressaoRegra.h"
#include "framework/session/Sessao.h"
#include "framework/web/AberturasWeb.h"
#include "framework/web/ArquivosWeb.h"
#include "framework/web/DireitosWeb.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/PerguntasWeb.h"
#include "framework/web/ProcessosWeb.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/TelasResultadoWeb.h"
#include "framework/web/TelasWebJson.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fw::web {
namespace {

// The rows a save answers, as the first page the browser reads.
constexpr std::size_t kLinhasGradeEditavel = 1000;

// A rule reading the current row of a result.
class ContextoLinhaGradeEditavel : public ContextoRegra {
public:
    explicit ContextoLinhaGradeEditavel(const TnClientDataSet& ds) : ds_(ds) {}
    std::optional<Variant> ValorCampo(std::string_view nome) const override {
        const auto* campo = ds_.FindField(nome);
        if (!campo) return std::nullopt;
        return campo->Value();
    }
    std::string EstadoFormulario() const override { return "dsBrowse"; }

private:
    const TnClientDataSet& ds_;
};

const ResultadoProcesso* DeclaracaoGradeEditavel(const TnDMPowerParam& processo, std::string_view nome) {
    for (const auto& r : processo.Declaracao().resultados)
        if (MesmoTexto(r.nome, nome)) return &r;
    return nullptr;
}

bool CampoEditavelGradeEditavel(const TnField& campo) {
    return campo.Visible() && !campo.ReadOnly();
}

bool CampoDecimalGradeEditavel(const TnField& campo) {
    return EhTipoDecimal(campo.Tipo()) && campo.Escala() >= 0;
}

// The dictionary type of a declared field, when that type looks its values up.
std::optional<TnFieldDefinicao> ConsultaDoCampoGradeEditavel(const CampoResultado& campo) {
    if (campo.dicionario.empty()) return std::nullopt;
    auto def = AcharDefinicao(campo.dicionario);
    if (!def || def->classeConsulta.empty()) return std::nullopt;
    return def;
}

// The value list of a declared field's dictionary type as [{"caption", "valor"}]; empty when it has none or
// is a tick (a check box keeps its values as typed).
nlohmann::json OpcoesDoCampoGradeEditavel(const CampoResultado& campo) {
    if (campo.dicionario.empty()) return nlohmann::json::array();
    const auto def = AcharDefinicao(campo.dicionario);
    if (!def || def->controle == TipoControle::CheckBox) return nlohmann::json::array();
    return OpcoesCampoJson(*def);
}

// The register a field takes its codes from, when that register has a description: {"classe",
// "campoResultado"}; null otherwise. The field's dictionary type is the one it names, else the one named
// like it (a result's CODIGOHISTCTB is a history's code, whether the result wrote its type or not).
nlohmann::json LigacaoDoCampoGradeEditavel(const CampoResultado& campo) {
    const auto def = AcharDefinicao(campo.dicionario.empty() ? campo.nome : campo.dicionario);
    if (!def || def->classeConsulta.empty() || def->campoResultado.empty()) return nullptr;
    return {{"classe", def->classeConsulta}, {"campoResultado", def->campoResultado}};
}

// "EXCLUIDO=1;STYLE=3" as pairs.
std::vector<std::pair<std::string, std::string>> MarcaExclusaoGradeEditavel(const std::string& texto) {
    std::vector<std::pair<std::string, std::string>> marcas;
    for (const auto& parte : StrToStrArray(texto, ";")) {
        const auto igual = parte.find('=');
        if (igual == std::string::npos) continue;
        marcas.emplace_back(Trim(parte.substr(0, igual)), Trim(parte.substr(igual + 1)));
    }
    return marcas;
}

nlohmann::json CartoesGradeEditavel(const std::vector<CartaoResultado>& declarados, TnClientDataSet& ds) {
    auto cartoes = nlohmann::json::array();
    for (const auto& cartao : declarados) {
        const auto expressao = ExpressaoRegra::Compilar(cartao.expressao);
        Decimal soma;
        if (ds.Active())
            ds.ForEach([&](TnClientDataSet& linha) {
                const auto valor = expressao.Avaliar(ContextoLinhaGradeEditavel(linha));
                if (!valor.IsNull() && valor.IsNumero()) soma += valor.AsDecimal();
            });
        cartoes.push_back({{"nome", cartao.nome},
                           {"titulo", cartao.titulo},
                           {"valor", soma.Rescale(2).ToString()},
                           {"formato", cartao.formato},
                           {"cor", soma < Decimal() ? cartao.corNegativo : cartao.corPositivo}});
    }
    return cartoes;
}

// The cards and, per row of the page, the text of the field they filter on (hidden fields are not on it).
nlohmann::json CartoesFiltroResultado(const CartoesFiltro& declarados, TnClientDataSet& ds,
                                      std::size_t offset, std::size_t limite) {
    auto cartoes = nlohmann::json::array();
    for (const auto& cartao : declarados.cartoes)
        cartoes.push_back({{"nome", cartao.nome}, {"titulo", cartao.titulo}, {"valor", cartao.valor}});
    auto valores = nlohmann::json::array();
    if (ds.Active() && limite > 0) {
        const auto& campo = ds.FieldByName(declarados.campo);
        ds.ForEach([&](TnClientDataSet&) { valores.push_back(campo.AsString()); }, offset, limite);
    }
    return {{"titulo", declarados.titulo}, {"cartoes", std::move(cartoes)}, {"valores", std::move(valores)}};
}

nlohmann::json EdicaoGradeEditavel(const TnDMPowerParam& processo, const EdicaoResultado& edicao,
                                   TnClientDataSet& ds, std::size_t offset, std::size_t limite,
                                   bool podeExcluir) {
    auto editaveis = nlohmann::json::array();
    // The places each editable amount keeps: the browser reads what is typed to no more than these.
    auto escalas = nlohmann::json::object();
    for (auto& campo : ds.Fields()) {
        if (!CampoEditavelGradeEditavel(campo)) continue;
        editaveis.push_back(campo.Nome());
        if (CampoDecimalGradeEditavel(campo)) escalas[campo.Nome()] = campo.Escala();
    }
    auto acoes = nlohmann::json::array();
    for (const auto& [nome, tipo] :
         {std::pair{edicao.acaoSalvar, "salvar"}, std::pair{edicao.acaoExcluir, "excluir"},
          std::pair{edicao.acaoExcluirTodas, "excluirTodas"}}) {
        const auto* acao = nome.empty() ? nullptr : processo.FindAction(nome);
        if (acao && acao->Permitida())
            acoes.push_back({{"nome", acao->Nome()}, {"caption", acao->Caption()}, {"tipo", tipo}});
    }
    // The process's row actions run over the whole grid as the user typed it, as the save does; one
    // published as the save or a deletion is offered once, as such.
    const auto listada = [&](const std::string& nome) {
        return std::any_of(acoes.begin(), acoes.end(), [&](const nlohmann::json& a) {
            return MesmoTexto(a["nome"].get<std::string>(), nome);
        });
    };
    for (const auto& nome : processo.AcoesResultado())
        if (const auto* acao = processo.FindAction(nome);
            acao && acao->Permitida() && !listada(acao->Nome())) {
            nlohmann::json item{{"nome", acao->Nome()}, {"caption", acao->Caption()}, {"tipo", "grade"}};
            // The browser asks the user for the file it reads and sends it first.
            if (!acao->FiltroArquivoLido().empty()) item["arquivo"] = acao->FiltroArquivoLido();
            // Shown, not offered: running it is refused all the same.
            if (!acao->Enabled()) item["habilitada"] = false;
            acoes.push_back(std::move(item));
        }
    auto estilos = nlohmann::json::array();
    const auto* estilo = edicao.campoEstilo.empty() ? nullptr : ds.FindField(edicao.campoEstilo);
    if (estilo && ds.Active() && limite > 0)
        ds.ForEach([&](TnClientDataSet&) { estilos.push_back(VariantParaJson(estilo->Value())); }, offset,
                   limite);
    nlohmann::json json{{"editaveis", std::move(editaveis)}, {"escalas", std::move(escalas)},
                        {"inserir", edicao.inserir},         {"excluir", podeExcluir},
                        {"acoes", std::move(acoes)},         {"estilos", std::move(estilos)}};
    if (!edicao.perguntaFechar.empty()) json["perguntaFechar"] = edicao.perguntaFechar;
    // Each row's parent, by the rows of the page as the styles go: the field is not shown.
    const auto* pai = edicao.campoPai.empty() ? nullptr : ds.FindField(edicao.campoPai);
    if (pai && !edicao.campoChave.empty()) {
        auto pais = nlohmann::json::array();
        if (ds.Active() && limite > 0)
            ds.ForEach([&](TnClientDataSet&) { pais.push_back(VariantParaJson(pai->Value())); }, offset,
                       limite);
        json["totalizacao"] = {{"chave", edicao.campoChave}, {"pais", std::move(pais)}};
    }
    return json;
}

// One row the client sent, read and checked before anything is written.
struct LinhaGradeEditavel {
    std::optional<int> linha; // none for a new row
    bool excluir = false;
    std::vector<std::pair<TnField*, const nlohmann::json*>> valores;
};

RespostaWeb RecusaLinhaGradeEditavel(const EnField& erro, std::optional<int> linha) {
    auto campos = nlohmann::json::array();
    for (const auto& falha : erro.Falhas())
        campos.push_back({{"field", falha.campo}, {"message", falha.mensagem}});
    nlohmann::json corpo{{"message", erro.what()}, {"field", erro.Campo()}, {"fields", std::move(campos)}};
    if (linha) corpo["linha"] = *linha;
    return RespostaWeb::Json(std::move(corpo), 422);
}

// The first refusal found in the rows sent, as the answer; the rows read otherwise.
std::variant<std::vector<LinhaGradeEditavel>, RespostaWeb>
LerLinhasGradeEditavel(const nlohmann::json& corpo, const EdicaoResultado& edicao, TnClientDataSet& ds,
                       bool podeExcluir) {
    std::vector<LinhaGradeEditavel> linhas;
    const auto* lista = MembroJson(corpo, "linhas");
    if (!lista) return linhas;
    if (!lista->is_array()) throw EWeb(400, "\"linhas\" deve ser uma lista");
    for (const auto& item : *lista) {
        const auto& objeto = ObjetoJson(item);
        LinhaGradeEditavel lida;
        const bool nova = ValorJson<bool>(MembroJson(objeto, "nova"), "nova").value_or(false);
        lida.excluir = ValorJson<bool>(MembroJson(objeto, "excluir"), "excluir").value_or(false);
        if (nova) {
            if (!edicao.inserir) throw EWeb(422, "Esta tela não aceita novas linhas");
            if (lida.excluir) throw EWeb(400, "Uma linha nova não pode ser excluída");
        } else {
            const auto linha = InteiroJson(objeto, "linha");
            if (linha < 0 || linha >= ds.RecordCount())
                throw EWeb(400, "\"linha\" deve ser uma linha do resultado");
            lida.linha = static_cast<int>(linha);
            if (lida.excluir && !podeExcluir) throw EWeb(422, "Esta tela não exclui linhas");
        }
        if (const auto* valores = ObjetoJsonMembro(objeto, "valores")) {
            for (const auto& [nome, valor] : valores->items()) {
                auto* campo = ds.FindField(nome);
                if (!campo || !CampoEditavelGradeEditavel(*campo))
                    return RecusaLinhaGradeEditavel(
                        EnField(nome, fmt::format("O campo {} não pode ser alterado nesta tela",
                                                  campo ? campo->DisplayLabel() : nome)),
                        lida.linha);
                lida.valores.emplace_back(campo, &valor);
            }
        }
        linhas.push_back(std::move(lida));
    }
    return linhas;
}

// An amount is taken as typed: a text that is no number, or one with more places than the field keeps, is
// refused, never rounded. "1.234" reads as one point two three four, so the field refuses it too.
void GravarValorGradeEditavel(TnField& campo, const nlohmann::json& valor) {
    if (!CampoDecimalGradeEditavel(campo) || !(valor.is_string() || valor.is_number()))
        return GravarValor(campo, valor);
    const auto texto = valor.is_string() ? Trim(valor.get<std::string>()) : valor.dump();
    if (texto.empty()) return GravarValor(campo, nullptr);
    const auto numero = Decimal::TryParseAny(texto);
    if (!numero)
        throw EnField(campo.Nome(), fmt::format("\"{}\" não é um valor válido para {}", CortarUTF8(texto, 60),
                                                campo.DisplayLabel()));
    // More places than the field keeps are the field's refusal, as on every road.
    GravarValor(campo, numero->ToString());
}

// Writes one row as sent; a refusal leaves the row as it was.
void GravarLinhaGradeEditavel(TnClientDataSet& ds, const LinhaGradeEditavel& linha,
                              const EdicaoResultado& edicao) {
    if (linha.linha) {
        ds.First();
        ds.MoveBy(*linha.linha);
        try {
            ds.Edit();
        } catch (const EAbort&) {
            // The module keeps the row as it is (a total line): the user is told which row.
            throw EnField(linha.valores.empty() ? std::string() : linha.valores.front().first->Nome(),
                          "Esta linha não pode ser alterada");
        }
    } else {
        ds.Append();
    }
    try {
        for (const auto& [campo, valor] : linha.valores)
            GravarValorGradeEditavel(*campo, *valor);
        auto* estilo = edicao.campoEstilo.empty() ? nullptr : ds.FindField(edicao.campoEstilo);
        if (linha.excluir)
            for (const auto& [nome, valor] : MarcaExclusaoGradeEditavel(edicao.marcaExclusao))
                GravarAutomatico(ds.FieldByName(nome), Variant(valor));
        else if (!linha.linha && estilo)
            GravarAutomatico(*estilo, Variant(2));
        ds.Post();
    } catch (...) {
        if (ds.EmEdicao()) ds.Cancel();
        throw;
    }
}

// The result as the browser last read it: the rows a call touches, and how many there were. A call that does
// not end in a save puts them back, so that nothing it wrote stays for a later save; the browser keeps
// what the user typed and sends it again.
class CopiaGradeEditavel {
public:
    CopiaGradeEditavel(TnClientDataSet& ds, const std::vector<LinhaGradeEditavel>& linhas)
        : ds_(ds), total_(ds.RecordCount()), ponto_(ds.MarcarPonto()) {
        for (const auto& linha : linhas) {
            if (!linha.linha || linhas_.contains(*linha.linha)) continue;
            ds.First();
            ds.MoveBy(*linha.linha);
            std::vector<Variant> valores;
            for (auto& campo : ds.Fields())
                valores.push_back(campo.Value());
            linhas_.emplace(*linha.linha, std::move(valores));
        }
    }

    // With the controls off: a module's rules that watch them do not take the put-back for a user's edit
    // (nor refuse it as one).
    void Restaurar() {
        if (ds_.EmEdicao()) ds_.Cancel();
        ds_.DisableControls();
        try {
            RestaurarLinhas();
        } catch (...) {
            ds_.EnableControls();
            throw;
        }
        ds_.EnableControls();
        ds_.First();
    }

    // Every row and change as before the call, the ones an earlier call left unsaved included, even after
    // rows were deleted (which moves the positions the copy holds).
    void VoltarAoPonto() {
        ds_.VoltarAoPonto(ponto_);
        ds_.First();
    }

private:
    void RestaurarLinhas() {
        while (ds_.RecordCount() > total_) {
            ds_.Last();
            ds_.Delete();
        }
        for (const auto& [linha, valores] : linhas_) {
            ds_.First();
            ds_.MoveBy(linha);
            ds_.Edit();
            std::size_t i = 0;
            for (auto& campo : ds_.Fields())
                GravarAutomatico(campo, valores[i++]);
            ds_.Post();
        }
    }

    TnClientDataSet& ds_;
    int total_;
    std::map<int, std::vector<Variant>> linhas_;
    ArmazenamentoDados::PontoAlteracoes ponto_;
};

// The action a save call runs: the grid's save, or one of the process's row actions named in "acao".
std::string AcaoSalvarGradeEditavel(const TnDMPowerParam& processo, const nlohmann::json& corpo,
                                    const EdicaoResultado& edicao) {
    const auto pedida = TextoJsonOpcional(corpo, "acao").value_or("");
    if (pedida.empty()) return edicao.acaoSalvar;
    for (const auto& nome : processo.AcoesResultado())
        if (MesmoTexto(nome, pedida)) return nome;
    throw EWeb(404, fmt::format("Ação desconhecida: {}", pedida));
}

// The rows the save reads belong to companies the user sees.
void ExigirEmpresasGradeEditavel(const Sessao& sessao, TnClientDataSet& ds) {
    const auto* empresa = ds.FindField("CODIGOEMPRESA");
    if (!empresa) return;
    ds.ForEach([&](TnClientDataSet&) {
        if (const auto v = empresa->Value(); !v.IsNull()) sessao.ExigirEmpresa(v.AsInt64());
    });
}

// The cell the user had selected, for a row action: "linhaAtual" (the row's position) and "campoAtual";
// "linhasFiltradas", the positions of the rows a filter of the grid leaves in view (absent: every row).
struct SelecaoGradeEditavel {
    std::optional<int> linha;
    std::string campo;
    std::optional<std::vector<int>> filtradas;
};

SelecaoGradeEditavel LerSelecaoGradeEditavel(const nlohmann::json& corpo, TnClientDataSet& ds) {
    SelecaoGradeEditavel selecao;
    if (const auto* linha = MembroJson(corpo, "linhaAtual"); linha && !linha->is_null()) {
        const auto posicao = InteiroJson(corpo, "linhaAtual");
        if (posicao < 0 || posicao >= ds.RecordCount())
            throw EWeb(400, "\"linhaAtual\" deve ser uma linha do resultado");
        selecao.linha = static_cast<int>(posicao);
    }
    selecao.campo = TextoJsonOpcional(corpo, "campoAtual").value_or("");
    if (const auto* filtradas = MembroJson(corpo, "linhasFiltradas"); filtradas && !filtradas->is_null()) {
        if (!filtradas->is_array()) throw EWeb(400, "\"linhasFiltradas\" deve ser uma lista de linhas");
        auto& posicoes = selecao.filtradas.emplace();
        for (const auto& p : *filtradas) {
            if (!p.is_number_integer() || p.get<std::int64_t>() < 0 ||
                p.get<std::int64_t>() >= ds.RecordCount())
                throw EWeb(400, "\"linhasFiltradas\" deve listar linhas do resultado");
            posicoes.push_back(p.get<int>());
        }
    }
    return selecao;
}

// While a whole-grid action runs ("Marcar todos"), the result shows only the rows the browser's filter left
// in view, as a filtered desktop grid does; the process's own filter still applies. The cursor stays on its
// row when the scope ends.
class FiltroLinhasGradeEditavel {
public:
    FiltroLinhasGradeEditavel(TnClientDataSet& ds, const std::vector<int>& posicoes)
        : ds_(ds), filtradoAntes_(ds.Filtered()) {
        std::unordered_set<LinhaId> linhas;
        const std::set<int> pedidas(posicoes.begin(), posicoes.end());
        int posicao = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++posicao)
            if (pedidas.count(posicao)) linhas.insert(ds.GetBookmark().linha);
        anterior_ = ds.SetOnFilterRecord({});
        ds.SetOnFilterRecord([linhas = std::move(linhas), anterior = anterior_](TnClientDataSet& d) {
            return (!anterior || anterior(d)) && linhas.count(d.GetBookmark().linha) > 0;
        });
        ds.SetFiltered(true);
        ds.First();
    }
    ~FiltroLinhasGradeEditavel() {
        try {
            Encerrar();
        } catch (...) {
            // The action's own failure is what the user reads.
        }
    }
    FiltroLinhasGradeEditavel(const FiltroLinhasGradeEditavel&) = delete;
    FiltroLinhasGradeEditavel& operator=(const FiltroLinhasGradeEditavel&) = delete;

    void Encerrar() {
        if (encerrado_) return;
        encerrado_ = true;
        const auto atual = ds_.GetBookmark();
        ds_.SetOnFilterRecord(anterior_);
        ds_.SetFiltered(filtradoAntes_);
        // A row the action deleted leaves the cursor on the first.
        try {
            if (atual.Valido()) ds_.GotoBookmark(atual);
        } catch (const ENError&) {
            ds_.First();
        }
    }

private:
    TnClientDataSet& ds_;
    bool filtradoAntes_;
    TnClientDataSet::FiltroRegistro anterior_;
    bool encerrado_ = false;
};

// The file a row action that reads one runs on: "arquivo", the id of one of the session's uploads.
std::optional<std::filesystem::path> ArquivoLidoGradeEditavel(Sessao& sessao, const TnAction& acao,
                                                              const nlohmann::json& corpo) {
    const auto id = TextoJsonOpcional(corpo, "arquivo");
    if (acao.FiltroArquivoLido().empty()) {
        if (id) throw EWeb(400, fmt::format("A ação {} não lê arquivo", TextoAcao(acao)));
        return std::nullopt;
    }
    if (!id || id->empty()) throw EWeb(400, "Informe o arquivo em \"arquivo\"");
    const auto* enviado = sessao.Servico<ArquivosWeb>().Achar(*id);
    if (!enviado || !enviado->enviado || !std::filesystem::exists(enviado->caminho))
        throw EWeb(404, "Arquivo não encontrado: envie o arquivo e informe o id recebido");
    return enviado->caminho;
}

// The picked file is the action's only while it runs.
class ArquivoLidoDaAcao {
public:
    ArquivoLidoDaAcao(TnAction& acao, std::optional<std::filesystem::path> arquivo) : acao_(acao) {
        acao_.SetArquivoLido(std::move(arquivo));
    }
    ~ArquivoLidoDaAcao() { acao_.SetArquivoLido(std::nullopt); }
    ArquivoLidoDaAcao(const ArquivoLidoDaAcao&) = delete;
    ArquivoLidoDaAcao& operator=(const ArquivoLidoDaAcao&) = delete;

private:
    TnAction& acao_;
};

// Writes the rows sent and runs the save; a refusal of one row is answered on it. A row action starts on
// the row the user selected, on the file the user picked when it reads one.
RespostaWeb GravarESalvarGradeEditavel(Sessao& sessao, TnDMPowerParam& processo, std::string_view nome,
                                       const ResultadoProcesso& declaracao, TnAction& acao,
                                       const std::vector<LinhaGradeEditavel>& linhas,
                                       const SelecaoGradeEditavel& selecao,
                                       const std::optional<std::filesystem::path>& arquivoLido) {
    auto& ds = processo.Resultado(nome);
    for (const auto& linha : linhas) {
        try {
            GravarLinhaGradeEditavel(ds, linha, *declaracao.edicao);
        } catch (const EnField& e) {
            return RecusaLinhaGradeEditavel(e, linha.linha);
        }
    }
    ExigirEmpresasGradeEditavel(sessao, ds);
    ds.First();
    const bool acaoDeLinha = !MesmoTexto(acao.Nome(), declaracao.edicao->acaoSalvar);
    if (acaoDeLinha && selecao.linha) ds.MoveBy(*selecao.linha);
    std::optional<FiltroLinhasGradeEditavel> filtro;
    if (acaoDeLinha && selecao.filtradas) {
        const auto selecionada = selecao.linha ? std::optional(ds.GetBookmark()) : std::nullopt;
        filtro.emplace(ds, *selecao.filtradas);
        // The selected row, when the filter shows it; else the first row in view.
        if (selecionada) {
            for (ds.First(); !ds.Eof() && !(ds.GetBookmark() == *selecionada);)
                ds.Next();
            if (ds.Eof()) ds.First();
        }
    }
    processo.SetCampoSelecionado(acaoDeLinha ? selecao.campo : std::string());
    // A save the process enables once its rows change is asked after the rows sent are written.
    if (!acao.Enabled())
        return RespostaWeb::Json({{"message", fmt::format("A ação {} está desabilitada", TextoAcao(acao))}},
                                 409);
    SetResultadoSelecionado(processo, nome);
    // An action and the save report in the process's message tree (what they found, marked or changed, or why
    // they changed nothing): "Alterações salvas." alone would hide it.
    const auto arvoreAntes = processo.GetMsgTreeLista().ParaJson();
    try {
        const ArquivoLidoDaAcao lido(acao, arquivoLido);
        acao.Execute();
    } catch (const EnField& e) {
        if (filtro) filtro->Encerrar();
        // The save stops on the row it could not write.
        return RecusaLinhaGradeEditavel(e, ds.RecNo() > 0 ? std::optional(ds.RecNo() - 1) : std::nullopt);
    }
    if (filtro) filtro->Encerrar();
    // A row action may move the cursor (a search): the browser goes to that row.
    const auto linhaAtual = ds.RecNo() > 0 ? nlohmann::json(ds.RecNo() - 1) : nlohmann::json();
    auto pagina = PaginaResultado(ds, 0, kLinhasGradeEditavel, declaracao.totaisGrade, declaracao.sinteticas,
                                  declaracao.semTotal);
    // The rows the screen refuses an edit stay refused after the save.
    AcrescentarEstilosTela(processo, nome, 0, pagina);
    AcrescentarEdicaoResultado(processo, nome, ds, pagina);
    nlohmann::json resposta{
        {"executada", true}, {"pagina", std::move(pagina)}, {"painel", PainelJson(processo)}};
    if (acaoDeLinha) resposta["linhaAtual"] = linhaAtual;
    auto arvore = processo.GetMsgTreeLista().ParaJson();
    if (arvore != arvoreAntes && !arvore["nos"].empty()) resposta["arvoreMensagens"] = std::move(arvore);
    // A file the action or the save made (a list of what it found) is offered by id only.
    if (auto arquivo = ArquivoEntregueJson(sessao, acao); !arquivo.is_null())
        resposta["arquivo"] = std::move(arquivo);
    return RespostaWeb::Json(std::move(resposta));
}

// ---- The panel's own grid ----

bool PodeExcluirGradePainel(const TnDMPowerParam::GradePainel& grade) {
    return !grade.edicao.acaoExcluir.empty();
}

// The process's own writing of each posted row waits while the client's rows go in.
class EscopoGravacaoGradePainel {
public:
    explicit EscopoGravacaoGradePainel(TnDMPowerParam& processo) : processo_(processo) {
        processo_.GravandoGradePainel(true);
    }
    ~EscopoGravacaoGradePainel() { processo_.GravandoGradePainel(false); }
    EscopoGravacaoGradePainel(const EscopoGravacaoGradePainel&) = delete;
    EscopoGravacaoGradePainel& operator=(const EscopoGravacaoGradePainel&) = delete;

private:
    TnDMPowerParam& processo_;
};

// The panel's grid goes back to its state before the call as it is stored, without row events: a module's
// own rules or questions (a deletion it confirms) never run again while it is put back, and positions moved
// by a deletion do not matter.
void DesfazerGradePainel(TnDMPowerParam& processo, CopiaGradeEditavel& copia) {
    EscopoGravacaoGradePainel gravando(processo);
    copia.VoltarAoPonto();
}

// Changed and new rows first, in the order sent, then the deletions from the last row up, so that every
// position sent still names its row. Answers the first refusal; nullopt when every row went in.
std::optional<RespostaWeb> GravarLinhasGradePainel(TnDMPowerParam& processo, TnClientDataSet& ds,
                                                   const std::vector<LinhaGradeEditavel>& linhas,
                                                   CopiaGradeEditavel& copia) {
    try {
        EscopoGravacaoGradePainel gravando(processo);
        for (const auto& linha : linhas) {
            if (linha.excluir) continue;
            try {
                GravarLinhaGradeEditavel(ds, linha, {});
            } catch (const EnField& e) {
                DesfazerGradePainel(processo, copia);
                return RecusaLinhaGradeEditavel(e, linha.linha);
            }
        }
    } catch (...) {
        DesfazerGradePainel(processo, copia);
        throw;
    }
    std::vector<int> excluir;
    for (const auto& linha : linhas)
        if (linha.excluir && linha.linha) excluir.push_back(*linha.linha);
    std::sort(excluir.begin(), excluir.end(), std::greater<>());
    excluir.erase(std::unique(excluir.begin(), excluir.end()), excluir.end());
    for (const int posicao : excluir) {
        ds.First();
        ds.MoveBy(posicao);
        try {
            ds.Delete();
        } catch (const EnField& e) {
            DesfazerGradePainel(processo, copia);
            return RecusaLinhaGradeEditavel(e, posicao);
        } catch (...) {
            DesfazerGradePainel(processo, copia);
            throw;
        }
    }
    return std::nullopt;
}

} // namespace

nlohmann::json PaginaGradePainel(TnDMPowerParam& processo) {
    const auto* grade = processo.GradeDoPainel();
    if (!grade) return nullptr;
    auto& ds = *grade->ds;
    if (ds.EmEdicao()) ds.Cancel();
    if (!ds.Active()) {
        // No rows yet: the columns alone.
        return {{"campos", nlohmann::json::array()},
                {"linhas", nlohmann::json::array()},
                {"total", 0},
                {"offset", 0},
                {"limit", kLinhasGradeEditavel},
                {"totais", nullptr}};
    }
    auto pagina = PaginaResultado(ds, 0, kLinhasGradeEditavel, false);
    pagina["edicao"] = EdicaoGradeEditavel(processo, grade->edicao, ds, 0, kLinhasGradeEditavel,
                                           PodeExcluirGradePainel(*grade));
    pagina["cartoes"] = CartoesGradeEditavel(grade->cartoes, ds);
    // The result screen's rules for the rows (when rows may be added, what a new one starts with) follow
    // each load and save, as the panel's values do.
    if (const auto* tela = PrepararTelaResultado(processo)) pagina["tela"] = tela->Declaracao();
    return pagina;
}

RespostaWeb SalvarGradePainel(Sessao& sessao, TnDMPowerParam& processo, const nlohmann::json& corpo) {
    const auto* grade = processo.GradeDoPainel();
    if (!grade) throw EWeb(404, fmt::format("{} não tem grade a salvar", processo.NomeClasse()));
    auto* acao = processo.FindAction(grade->edicao.acaoSalvar);
    if (!acao) throw EWeb(404, fmt::format("Ação desconhecida: {}", grade->edicao.acaoSalvar));
    if (!acao->Permitida()) throw EWeb(403, fmt::format("Sem direito à ação {}", TextoAcao(*acao)));
    auto& ds = *grade->ds;
    if (!ds.Active()) throw EWeb(409, "Não há linhas abertas nesta tela");
    if (ds.EmEdicao()) ds.Cancel();
    auto lidas = LerLinhasGradeEditavel(ObjetoJson(corpo), grade->edicao, ds, PodeExcluirGradePainel(*grade));
    if (auto* recusa = std::get_if<RespostaWeb>(&lidas)) return std::move(*recusa);
    const auto& linhas = std::get<std::vector<LinhaGradeEditavel>>(lidas);

    auto& sessaoProcesso = processo.GetSessao();
    return ComAberturas(sessao, [&] {
        EscopoSessao escopo(sessaoProcesso);
        return ComPerguntas(sessaoProcesso, corpo, [&] {
            CopiaGradeEditavel copia(ds, linhas);
            if (auto recusa = GravarLinhasGradePainel(processo, ds, linhas, copia)) return std::move(*recusa);
            ExigirEmpresasGradeEditavel(sessao, ds);
            // The rows written make the save possible; a save still off answers as refused.
            if (!acao->Enabled()) {
                DesfazerGradePainel(processo, copia);
                throw EWeb(409, fmt::format("A ação {} está desabilitada", TextoAcao(*acao)));
            }
            ds.First();
            try {
                acao->Execute();
            } catch (const EnField& e) {
                const auto linha = ds.RecNo() > 0 ? std::optional(ds.RecNo() - 1) : std::nullopt;
                DesfazerGradePainel(processo, copia);
                return RecusaLinhaGradeEditavel(e, linha);
            } catch (...) {
                DesfazerGradePainel(processo, copia);
                throw;
            }
            return RespostaWeb::Json({{"executada", true},
                                      {"pagina", PaginaGradePainel(processo)},
                                      {"painel", PainelJson(processo)}});
        });
    });
}

void AcrescentarOpcoesResultado(const TnDMPowerParam& processo, std::string_view nome,
                                nlohmann::json& pagina) {
    const auto* declaracao = DeclaracaoGradeEditavel(processo, nome);
    if (!declaracao) return;
    for (auto& json : pagina["campos"])
        for (const auto& c : declaracao->campos)
            if (MesmoTexto(c.nome, json.value("nome", std::string()))) {
                if (auto opcoes = OpcoesDoCampoGradeEditavel(c); !opcoes.empty())
                    json["opcoes"] = std::move(opcoes);
                if (auto ligacao = LigacaoDoCampoGradeEditavel(c); !ligacao.is_null())
                    json["consulta"] = std::move(ligacao);
            }
}

void AcrescentarEdicaoResultado(const TnDMPowerParam& processo, std::string_view nome, TnClientDataSet& ds,
                                nlohmann::json& pagina) {
    const auto* declaracao = DeclaracaoGradeEditavel(processo, nome);
    if (!declaracao) return;
    AcrescentarOpcoesResultado(processo, nome, pagina);
    if (declaracao->edicao)
        pagina["edicao"] =
            EdicaoGradeEditavel(processo, *declaracao->edicao, ds, pagina.value("offset", std::size_t{0}),
                                pagina.value("limit", std::size_t{0}),
                                !MarcaExclusaoGradeEditavel(declaracao->edicao->marcaExclusao).empty());
    if (declaracao->edicao) {
        auto consultas = nlohmann::json::array();
        for (const auto& c : declaracao->campos)
            if (const auto* f = ds.FindField(c.nome);
                f && CampoEditavelGradeEditavel(*f) && ConsultaDoCampoGradeEditavel(c))
                consultas.push_back(f->Nome());
        pagina["edicao"]["consultas"] = std::move(consultas);
    }
    auto cartoes = CartoesGradeEditavel(declaracao->cartoes, ds);
    if (const auto* proprios = dynamic_cast<const ComCartoesCalculados*>(&processo))
        for (const auto& cartao : proprios->CartoesCalculados(nome))
            cartoes.push_back({{"nome", cartao.nome},
                               {"titulo", cartao.titulo},
                               {"valor", cartao.valor},
                               {"formato", cartao.valor.empty() ? "" : cartao.formato},
                               {"cor", cartao.cor}});
    if (!cartoes.empty()) pagina["cartoes"] = std::move(cartoes);
    if (declaracao->cartoesFiltro)
        pagina["cartoesFiltro"] =
            CartoesFiltroResultado(*declaracao->cartoesFiltro, ds, pagina.value("offset", std::size_t{0}),
                                   pagina.contains("linhas") ? pagina["linhas"].size() : std::size_t{0});
}

nlohmann::json ConsultaCelulaResultado(Sessao& sessao, TnDMPowerParam& processo, std::string_view nome,
                                       std::string_view campo, std::int64_t linha, const std::string& texto,
                                       std::int64_t offset, std::int64_t limite) {
    const auto* declaracao = DeclaracaoGradeEditavel(processo, nome);
    if (!declaracao || !declaracao->edicao) throw EWeb(404, fmt::format("Resultado {} não encontrado", nome));
    auto& ds = processo.Resultado(nome);
    const auto it = std::find_if(declaracao->campos.begin(), declaracao->campos.end(),
                                 [&](const CampoResultado& c) { return MesmoTexto(c.nome, campo); });
    const auto* f = ds.FindField(campo);
    const auto def = it == declaracao->campos.end() ? std::nullopt : ConsultaDoCampoGradeEditavel(*it);
    if (!f || !CampoEditavelGradeEditavel(*f) || !def)
        throw EWeb(404, fmt::format("O campo {} não tem consulta", campo));
    if (!ds.Active() || linha < 0 || linha >= ds.RecordCount())
        throw EWeb(400, "\"linha\" deve ser uma linha do resultado");
    auto descritor = CopiarClasse(def->classeConsulta);
    if (!descritor) descritor = CopiarClasse("T" + def->classeConsulta);
    if (!descritor) throw EClasseNaoRegistrada(def->classeConsulta);
    ChecarDireitoClasse(sessao, descritor->nome);
    auto dm = sessao.Servico<Instancias>().CriarDMNovo(descritor->nome);
    auto* consulta = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!consulta) throw ENError(fmt::format("{} não é uma consulta de registros", descritor->nome));
    // The row as stored in the result: the cursor of the result stays where it is.
    auto copia = TnClientDataSet::CloneCDS(ds);
    copia->First();
    copia->MoveBy(static_cast<int>(linha));
    const auto chaves = SepararCampos(def->camposChave);
    const auto ligacao = SepararCampos(it->camposLigacao);
    FiltroTela filtro;
    for (std::size_t i = 0; i + 1 < chaves.size() && i + 1 < ligacao.size(); ++i) {
        const auto* origem = copia->FindField(ligacao[i]);
        if (!origem) throw ENError(fmt::format("Campo de ligação inexistente: {}", ligacao[i]));
        // A row without the leading key offers nothing.
        if (origem->IsNull())
            return PaginaConsultaWeb(*consulta, "1 = 0", {}, offset, limite, descritor->nome,
                                     def->camposChave);
        if (MesmoTexto(chaves[i], "CODIGOEMPRESA")) sessao.ExigirEmpresa(origem->AsInt64());
        AdicionarCondicao(sessao, *consulta, filtro, CampoDeclarado(*consulta, chaves[i]),
                          OperadorFiltro::Igual, origem->Value());
    }
    // The text as a register's lookup takes it: in the result field (a description) or the code itself.
    if (!texto.empty()) {
        std::vector<CampoBuscado> buscados;
        if (!def->campoResultado.empty()) buscados.push_back({def->campoResultado, OperadorFiltro::Contem});
        if (!chaves.empty()) buscados.push_back({chaves.back(), OperadorFiltro::Igual});
        AdicionarTextoBuscado(sessao, *consulta, filtro, buscados, texto);
    }
    return PaginaConsultaWeb(*consulta, filtro.texto, filtro.valores, offset, limite, descritor->nome,
                             def->camposChave);
}

RespostaWeb ConsultaCelulaDaRota(ContextoWeb& ctx, TnDMPowerParam& processo) {
    constexpr std::int64_t kLimitePadraoConsultaCelula = 50;
    constexpr std::int64_t kLimiteMaximoConsultaCelula = 1000;
    const auto linha = ctx.pedido.ConsultaInteiro("linha");
    if (!linha) throw EWeb(400, "Informe a \"linha\"");
    const auto offset = ctx.pedido.ConsultaInteiro("offset").value_or(0);
    if (offset < 0) throw EWeb(400, "O parâmetro \"offset\" não pode ser negativo");
    const auto limite = ctx.pedido.ConsultaInteiro("limit").value_or(kLimitePadraoConsultaCelula);
    if (limite < 1 || limite > kLimiteMaximoConsultaCelula)
        throw EWeb(400, fmt::format("\"limit\" deve estar entre 1 e {}", kLimiteMaximoConsultaCelula));
    return RespostaWeb::Json(
        ConsultaCelulaResultado(ctx.GetSessao(), processo, ctx.pedido.partes.at(1), ctx.pedido.partes.at(2),
                                *linha, ctx.pedido.Consulta("texto").value_or(""), offset, limite));
}

RespostaWeb SalvarGradeResultado(Sessao& sessao, TnDMPowerParam& processo, std::string_view nome,
                                 const nlohmann::json& corpo) {
    const auto* declaracao = DeclaracaoGradeEditavel(processo, nome);
    if (!declaracao) throw EWeb(404, fmt::format("Resultado {} não encontrado", nome));
    if (!declaracao->edicao) throw EWeb(422, fmt::format("O resultado {} não pode ser alterado", nome));
    const auto& edicao = *declaracao->edicao;
    const auto nomeAcao = AcaoSalvarGradeEditavel(processo, ObjetoJson(corpo), edicao);
    auto* acao = processo.FindAction(nomeAcao);
    if (!acao) throw EWeb(404, fmt::format("Ação desconhecida: {}", nomeAcao));
    if (!acao->Permitida()) throw EWeb(403, fmt::format("Sem direito à ação {}", TextoAcao(*acao)));
    auto& ds = processo.Resultado(nome);
    if (!ds.Active()) throw EWeb(409, "Execute o processo antes de salvar");
    if (ds.EmEdicao()) ds.Cancel();
    auto lidas = LerLinhasGradeEditavel(ObjetoJson(corpo), edicao, ds,
                                        !MarcaExclusaoGradeEditavel(edicao.marcaExclusao).empty());
    if (auto* recusa = std::get_if<RespostaWeb>(&lidas)) return std::move(*recusa);
    const auto& linhas = std::get<std::vector<LinhaGradeEditavel>>(lidas);
    const auto selecao = LerSelecaoGradeEditavel(ObjetoJson(corpo), ds);
    const auto arquivo = ArquivoLidoGradeEditavel(sessao, *acao, ObjetoJson(corpo));

    auto& sessaoProcesso = processo.GetSessao();
    return ComAberturas(sessao, [&] {
        EscopoSessao escopo(sessaoProcesso);
        return ComPerguntas(sessaoProcesso, corpo, [&] {
            CopiaGradeEditavel copia(ds, linhas);
            std::optional<RespostaWeb> resposta;
            try {
                resposta = GravarESalvarGradeEditavel(sessao, processo, nome, *declaracao, *acao, linhas,
                                                      selecao, arquivo);
            } catch (...) {
                copia.Restaurar();
                throw;
            }
            if (resposta->status != 200) copia.Restaurar();
            return std::move(*resposta);
        });
    });
}

} // namespace fw::web
