// The session calls of the web API: login and logout, the session's state, its selection (company,
// establishment, period), its global parameters and the main menu, with the actions the main form adds to
// it itself (marked "doFormulario"), which POST /api/menu/actions/{acao} runs.

#include "framework/base/DataInvalida.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnDMPowerParamAreaTrabalho.h"
#include "framework/dm/TnFrmMenu.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/AberturasWeb.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/ServidorWeb.h"
#include "framework/web/SessoesWeb.h"

#include <algorithm>
#include <fmt/format.h>
#include <ranges>

namespace fw::web {
namespace {

// Keys of the session's selection. Login and AlterarSelecao write them and EstadoSessao reads them
// back for the client. The two statement-line keys are written together with the period keys and
// always with the same date, so the client is told only the first pair.
constexpr const char* kEmpresaApiSessao = "CodigoEmpresa";
constexpr const char* kEstab = "CodigoEstab";
constexpr const char* kInicio = "DataLctoCtb_MAIORIGUAL";
constexpr const char* kFim = "DataLctoCtb_MENORIGUAL";
// The working period holds for the statement lines too, as the desktop's period screen sets both.
constexpr const char* kInicioBanc = "DataLctoBanc_MAIORIGUAL";
constexpr const char* kFimBanc = "DataLctoBanc_MENORIGUAL";

// A missing parameter becomes JSON null, a date its ISO text, and any other value is read as an
// integer. Use it only for parameters that hold a date or a whole number.
nlohmann::json ValorSelecao(const TnSelecao& selecao, const char* nome) {
    const auto v = selecao.GetParam(nome);
    if (v.IsNull()) return nullptr;
    if (const auto* data = v.Get<Data>()) return data->ToISO();
    return v.AsInt64();
}

// Runs one query per permitted company. A company whose name is null stays in the list with an
// empty name, so its code can still be chosen.
nlohmann::json Empresas(Sessao& sessao) {
    auto lista = nlohmann::json::array();
    for (const auto codigo : EmpresasPermitidas(sessao)) {
        const auto nome =
            TnDMSQLDataSet(sessao.GetConexao())
                .PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :pEmpresa", {codigo});
        lista.push_back({{"codigo", codigo}, {"nome", nome.IsNull() ? "" : nome.AsString()}});
    }
    return lista;
}

// Login, LerSessao and AlterarSelecao all answer with this object, so the client reads one shape
// after each of them. Both arguments must belong to the same session, since the CSRF token comes
// from one and the user and selection from the other.
nlohmann::json EstadoSessao(Sessao& sessao, const SessaoWeb& sessaoWeb) {
    const auto& u = sessao.GetUsuario();
    const auto& s = sessao.Selecao();
    return {{"usuario", {{"codigo", u.codigo}, {"nome", u.nome}, {"administrador", u.administrador}}},
            {"csrf", sessaoWeb.Csrf()},
            {"selecao",
             {{"empresa", ValorSelecao(s, kEmpresaApiSessao)},
              {"estab", ValorSelecao(s, kEstab)},
              {"inicio", ValorSelecao(s, kInicio)},
              {"fim", ValorSelecao(s, kFim)}}},
            {"empresas", Empresas(sessao)}};
}

// MIN over no rows gives null, so a company without establishments returns nullopt. With
// establishments 2 and 5 the result is 2.
std::optional<std::int64_t> PrimeiroEstab(Sessao& sessao, std::int64_t empresa) {
    const auto v = TnDMSQLDataSet(sessao.GetConexao())
                       .PegarValorCampo("ESTAB", "MIN(CODIGOESTAB)", "CODIGOEMPRESA = :pEmpresa", {empresa});
    if (v.IsNull()) return std::nullopt;
    return v.AsInt64();
}

// Sets the company and its establishment together, since an establishment code means something
// only within its company. A given establishment is stored as it comes: the caller checks that it
// belongs to the company, as AlterarSelecao does.
void SelecionarEmpresa(Sessao& sessao, std::int64_t empresa, std::optional<std::int64_t> estab) {
    auto& s = sessao.Selecao();
    s.SetParam(kEmpresaApiSessao, Variant(empresa));
    if (!estab) estab = PrimeiroEstab(sessao, empresa);
    // Without an establishment the old parameter is deleted. Otherwise the code chosen for the
    // previous company would stay selected under the new one.
    if (estab)
        s.SetParam(kEstab, Variant(*estab));
    else
        s.DeletarParam(kEstab);
}

// The first company the user may see, its first establishment and the current year.
void SelecaoInicial(Sessao& sessao) {
    // A user with no permitted company gets no company or establishment, but the period is still
    // set. In 2025 it runs from 2025-01-01 to 2025-12-31.
    const auto empresas = EmpresasPermitidas(sessao);
    if (!empresas.empty()) SelecionarEmpresa(sessao, empresas.front(), std::nullopt);
    const int ano = Data::Hoje().Ano();
    for (const auto* nome : {kInicio, kInicioBanc})
        sessao.Selecao().SetParam(nome, Data(ano, 1, 1));
    for (const auto* nome : {kFim, kFimBanc})
        sessao.Selecao().SetParam(nome, Data(ano, 12, 31));
}

// HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps the browser from sending
// it with requests coming from other sites. To delete it, Max-Age=0 goes out with the same name
// and path; with a different path the browser would keep the old cookie.
std::string CookieSessao(const std::string& valor, bool apagar) {
    return fmt::format("vorn_sessao={}; Path=/; HttpOnly; SameSite=Strict{}", valor,
                       apagar ? "; Max-Age=0" : "");
}

RespostaWeb Login(ContextoWeb& ctx) {
    const auto corpo = ctx.pedido.Json();
    const auto login = TextoJson(corpo, "login");
    const auto senha = TextoJson(corpo, "senha");
    // Counted by the login text whether or not such a user exists, so the answers tell nothing about it;
    // while a wait runs the password is not even checked.
    auto tentativa = ctx.sessoes.Tentativas().Iniciar(login, ctx.pedido.enderecoCliente);
    // Thrown before the database connection is opened, so a waiting login costs no connection. The
    // header is added first because nothing after the throw runs.
    if (const auto espera = tentativa.Espera(); espera.count() > 0) {
        ctx.cabecalhos.emplace_back("Retry-After", std::to_string(espera.count()));
        throw EWeb(429, MensagemEsperaLogin(espera));
    }
    auto con = Conexao::Abrir(ctx.servidor.urlBanco);
    const auto usuario = AutenticarUsuario(*con, login, senha);
    // An unknown login and a wrong password give the same empty result, and so the same message
    // and status.
    if (!usuario) {
        tentativa.Falhou();
        throw EWeb(401, "Login ou senha inválidos");
    }
    tentativa.Entrou();
    // The session takes over the connection that checked the password; con is empty from here on.
    auto sessao = std::make_unique<Sessao>(std::move(con), ModoExecucao::Web);
    {
        // The scope makes this the current session only while it is set up, and closes before the
        // session is handed to the store. The user is loaded first because the initial selection
        // depends on the companies that user may see. The server's optional preparation comes last
        // and finds both in place.
        EscopoSessao escopo(*sessao);
        CarregarUsuario(*sessao, login);
        SelecaoInicial(*sessao);
        if (ctx.servidor.prepararSessao) ctx.servidor.prepararSessao(*sessao);
    }
    auto sessaoWeb = ctx.sessoes.Criar(std::move(sessao));
    ctx.cabecalhos.emplace_back("Set-Cookie", CookieSessao(sessaoWeb->Id(), false));
    // The session is now in the store, where other requests can reach it, so its state is read
    // under its mutex. The lock is declared before the scope, so the scope ends while the lock is
    // still held.
    std::lock_guard trava(sessaoWeb->Mutex());
    EscopoSessao escopo(sessaoWeb->GetSessao());
    return RespostaWeb::Json(EstadoSessao(sessaoWeb->GetSessao(), *sessaoWeb));
}

RespostaWeb Logout(ContextoWeb& ctx) {
    // Nothing after this line may use the session. The answer is built without it, and the expired
    // cookie makes the browser forget the id.
    ctx.sessoes.Encerrar(ctx.GetSessaoWeb().Id());
    ctx.cabecalhos.emplace_back("Set-Cookie", CookieSessao("", true));
    return RespostaWeb::Json({{"ok", true}});
}

RespostaWeb LerSessao(ContextoWeb& ctx) {
    return RespostaWeb::Json(EstadoSessao(ctx.GetSessao(), ctx.GetSessaoWeb()));
}

Data LerData(const nlohmann::json& corpo, std::string_view nome) {
    const auto texto = TextoJson(corpo, nome);
    const auto data = Data::TryParse(texto);
    // A text that parses to a null date is refused like one that does not parse, so a period date
    // can be replaced through this call but not cleared.
    if (!data || data->IsNull()) throw EWeb(400, MensagemDataInvalida(texto));
    return *data;
}

// The establishments of a company the user may see: the selection offers them by name.
RespostaWeb LerEstabelecimentos(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    const auto empresa = ctx.pedido.ConsultaInteiro("empresa");
    if (!empresa) throw EWeb(400, "Informe a empresa");
    // The company comes from the query string, so it is compared with the user's own list before
    // its establishments are read.
    const auto permitidas = EmpresasPermitidas(sessao);
    if (std::ranges::find(permitidas, *empresa) == permitidas.end())
        throw EWeb(403, fmt::format("Sem acesso à empresa {}", *empresa));
    auto rs = ExecutarSQLRO(sessao.GetConexao(),
                            "SELECT CODIGOESTAB, NOMEESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa "
                            "ORDER BY CODIGOESTAB",
                            {*empresa});
    auto lista = nlohmann::json::array();
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        lista.push_back({{"codigo", rs->Valor(i, 0).AsInt64()},
                         {"nome", rs->Valor(i, 1).IsNull() ? "" : Trim(rs->Valor(i, 1).AsString())}});
    return RespostaWeb::Json({{"estabelecimentos", std::move(lista)}});
}

// {"empresa", "estab", "inicio", "fim"}, each optional; the company is checked by the server before.
RespostaWeb AlterarSelecao(ContextoWeb& ctx) {
    // Every check comes before the first write, so a refused request leaves the selection as it
    // was.
    auto& sessao = ctx.GetSessao();
    const auto corpo = ObjetoJson(ctx.pedido.Json());
    const auto empresa = InteiroJsonOpcional(corpo, "empresa");
    const auto estab = InteiroJsonOpcional(corpo, "estab");
    const auto atual = sessao.Selecao().GetParam(kEmpresaApiSessao);
    // The establishment is checked against the company that will be in force. With company 3
    // selected, {"estab": 2} looks up the pair 3 and 2, while {"empresa": 5, "estab": 2} looks up
    // 5 and 2. With no company sent or selected, any establishment is refused.
    const auto empresaFinal =
        empresa ? empresa : (atual.IsNull() ? std::nullopt : std::optional(atual.AsInt64()));
    if (estab &&
        (!empresaFinal ||
         !TnDMSQLDataSet(sessao.GetConexao())
              .PegarTemRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
                                {*empresaFinal, *estab})))
        throw EWeb(422, fmt::format("Estabelecimento {} não pertence à empresa", *estab));
    const auto inicio = corpo.contains("inicio") ? std::optional(LerData(corpo, "inicio")) : std::nullopt;
    const auto fim = corpo.contains("fim") ? std::optional(LerData(corpo, "fim")) : std::nullopt;
    // The period is compared as it would end up, each missing date taken from the selection. With
    // 2025-01-01 to 2025-12-31 stored, sending only an "inicio" of 2026-01-01 is refused; sending
    // a later "fim" with it passes. Equal dates are a valid one-day period.
    const auto inicioFinal = inicio ? *inicio : sessao.Selecao().GetParam(kInicio).AsData();
    const auto fimFinal = fim ? *fim : sessao.Selecao().GetParam(kFim).AsData();
    if (!inicioFinal.IsNull() && !fimFinal.IsNull() && fimFinal < inicioFinal)
        throw EWeb(422, "A data final do período é anterior à inicial");
    // A company sent without an establishment moves the selection to that company's first one,
    // even when the company is the one already selected.
    if (empresa)
        SelecionarEmpresa(sessao, *empresa, estab);
    else if (estab)
        sessao.Selecao().SetParam(kEstab, Variant(*estab));
    for (const auto* nome : {kInicio, kInicioBanc})
        if (inicio) sessao.Selecao().SetParam(nome, *inicio);
    for (const auto* nome : {kFim, kFimBanc})
        if (fim) sessao.Selecao().SetParam(nome, *fim);
    return LerSessao(ctx);
}

RespostaWeb LerGlobais(ContextoWeb& ctx) {
    // Starts as an object so that a session without globals answers {} and not null.
    auto json = nlohmann::json::object();
    const auto globais = ctx.GetSessao().GetGlobais().Texto();
    for (std::string_view resto = globais; !resto.empty();) {
        // Splits the text into lines and each line at its first "=". For "A=1\nB=x=y" the first
        // line ends at 3 and 4 characters are dropped; the second has no newline, so its end is
        // the size, 5, and the clipped removal empties the rest. The result is A with "1" and B
        // with "x=y". A line without "=" is skipped.
        const auto fim = std::min(resto.find('\n'), resto.size());
        const auto texto = resto.substr(0, fim);
        resto.remove_prefix(std::min(fim + 1, resto.size()));
        const auto igual = texto.find('=');
        if (igual != std::string_view::npos)
            json[std::string(texto.substr(0, igual))] = texto.substr(igual + 1);
    }
    return RespostaWeb::Json(std::move(json));
}

// Refuses, before anything is stored, a change that would leave the session beyond its bounds.
void ConferirLimitesGlobais(const nlohmann::json& corpo, const Globais& globais, const LimitesWeb& limites) {
    // Counts what the session would hold after the whole change, and only that final number meets
    // the limit. With a limit of 100 and 100 stored, emptying one existing global and adding a new
    // one ends at 100 and passes, whichever comes first.
    std::size_t quantidade = globais.Quantidade();
    for (const auto& [nome, valor] : corpo.items()) {
        // Needs every value to be a string, which AlterarGlobais checks beforehand; get_ref throws
        // on any other type.
        const auto& texto = valor.get_ref<const std::string&>();
        if (nome.size() > limites.bytesPorGlobal || texto.size() > limites.bytesPorGlobal)
            throw EWeb(413, fmt::format("Um global passa do limite de {} bytes no nome ou no valor "
                                        "(configuração Web/BytesPorGlobal)",
                                        limites.bytesPorGlobal));
        if (auto recusa = Globais::Recusa(nome, texto); !recusa.empty()) throw EWeb(400, std::move(recusa));
        // An empty text counts as removing the global, and for a name that does not exist it
        // changes nothing.
        const bool existe = globais.Existe(nome);
        if (texto.empty() && existe) --quantidade;
        if (!texto.empty() && !existe) ++quantidade;
    }
    if (quantidade > limites.globaisPorSessao)
        throw EWeb(
            413, fmt::format("A sessão passaria do limite de {} globais (configuração Web/GlobaisPorSessao)",
                             limites.globaisPorSessao));
}

// {"nome": "valor", ...}: texts only.
RespostaWeb AlterarGlobais(ContextoWeb& ctx) {
    const auto corpo = ObjetoJson(ctx.pedido.Json());
    for (const auto& [nome, valor] : corpo.items())
        if (!valor.is_string()) throw EWeb(400, fmt::format("O global \"{}\" deve ser um texto", nome));
    ConferirLimitesGlobais(corpo, ctx.GetSessao().GetGlobais(), ctx.sessoes.Limites());
    // Stored only once the whole body has passed, so a bad entry does not leave the earlier ones
    // written.
    for (const auto& [nome, valor] : corpo.items())
        ctx.GetSessao().GetGlobais().Gravar(nome, valor.get<std::string>());
    return LerGlobais(ctx);
}

void RetirarNaoPermitidas(NoMenu& no, Sessao& sessao, AcoesAreasTrabalho& acoesAreas) {
    // A work area whose menu holds nothing the user may open is not shown either.
    std::erase_if(no.acoes, [&](const AcaoMenu& a) {
        return !AcaoPermitida(a, sessao) || !AreaTrabalhoComAcoes(sessao, a.classe, acoesAreas);
    });
    for (auto& [pai, filhas] : no.subAcoes)
        std::erase_if(filhas, [&](const AcaoMenu& a) { return !AcaoPermitida(a, sessao); });
    // The children are filtered before the empty ones are removed, so emptiness climbs the tree: a
    // submenu that loses its last action goes, and then its parent if nothing else was in it. The
    // node passed in by the first caller stays even when empty.
    for (auto& filho : no.filhos)
        RetirarNaoPermitidas(filho, sessao, acoesAreas);
    std::erase_if(no.filhos, [](const NoMenu& f) { return f.acoes.empty() && f.filhos.empty(); });
}

// The session's main form's own actions (none without a main form).
ListaAcoes AcoesDoFormulario(Sessao& sessao) {
    auto* form = TnFrmMenu::DaSessao(sessao);
    return form ? form->AcoesProprias() : ListaAcoes{};
}

void MarcarAcoesDoFormulario(nlohmann::json& no, const ListaAcoes& proprias) {
    // A member the node lacks is added as null by operator[], and looping over null runs zero
    // times, which ends the recursion at the leaves.
    for (auto& acao : no["acoes"]) {
        const auto nome = acao.value("nome", "");
        // Names are matched as ExecutarAcaoFormulario matches them, so an entry marked here is one
        // that call can find.
        acao["doFormulario"] = std::any_of(proprias.begin(), proprias.end(),
                                           [&](const AcaoMenu& a) { return MesmoTexto(a.nome, nome); });
        MarcarAcoesDoFormulario(acao, proprias);
    }
    for (auto& filho : no["filhos"])
        MarcarAcoesDoFormulario(filho, proprias);
}

// The menu tree the user may use, and the main form's status bar, toolbar and top menus.
RespostaWeb LerMenu(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    // The form first: it lists its own actions when it is made.
    auto formulario = ctx.servidor.formularioMenu ? ctx.servidor.formularioMenu(sessao) : nlohmann::json();
    const auto proprias = AcoesDoFormulario(sessao);
    // Every class's actions generated once, for the menu and for the work areas' members.
    auto todas = TodasAcoes(sessao.GetPersonalizacao().Modulos());
    // Must be built before the list is moved into the menu on the next line, which leaves it
    // unusable.
    AcoesAreasTrabalho acoesAreas(sessao, todas);
    auto menu = MontarMenuWebDasAcoes(std::move(todas));
    // Added before the rights are applied, so the form's own actions are filtered like the rest.
    AcrescentarAcoesMenu(menu, proprias);
    RetirarNaoPermitidas(menu, sessao, acoesAreas);
    // Joined after the rights: an entry kept for its caption is one the user may use.
    JuntarCategorias(menu);
    nlohmann::json json{{"menu", MenuParaJson(menu)}};
    MarcarAcoesDoFormulario(json["menu"], proprias);
    json["formulario"] = std::move(formulario);
    return RespostaWeb::Json(std::move(json));
}

// POST /api/menu/actions/{acao}: one of the main form's own actions (a user process file), run as choosing
// its item runs it; what it opens comes back in "abrir".
RespostaWeb ExecutarAcaoFormulario(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    // The form may not exist yet if the menu was never read in this session. It is made here for
    // its action list, and the JSON it returns is not needed.
    if (!TnFrmMenu::DaSessao(sessao) && ctx.servidor.formularioMenu) ctx.servidor.formularioMenu(sessao);
    const auto proprias = AcoesDoFormulario(sessao);
    const auto& nome = ctx.pedido.partes.at(0);
    const auto acao = std::find_if(proprias.begin(), proprias.end(),
                                   [&](const AcaoMenu& a) { return MesmoTexto(a.nome, nome); });
    // Only the form's own actions are searched, so the name of an ordinary menu action gets 404
    // here too.
    if (acao == proprias.end()) throw EWeb(404, fmt::format("Ação desconhecida: {}", nome));
    if (!AcaoPermitida(*acao, sessao)) throw EWeb(403, fmt::format("Sem direito à ação {}", acao->nome));
    return ComAberturas(sessao, [&] {
        // The form cannot be null here: without one the action list is empty and the call has
        // already ended with 404.
        TnFrmMenu::DaSessao(sessao)->ExecutarAcaoMenu(acao->nome);
        return RespostaWeb::Json({{"executada", true}});
    });
}

// GET /api/workareas/{classe}: a work area's page as the user may use it; 404 for a class that is not a
// work area, 403 when the user may not open it or nothing in it.
RespostaWeb LerAreaTrabalho(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    const auto& classe = ctx.pedido.partes.at(0);
    const auto descritor = CopiarClasse(classe);
    if (!descritor || !MesmoNomeClasse(descritor->classeBase, kBaseAreaTrabalho))
        throw EWeb(404, fmt::format("Área de trabalho desconhecida: {}", classe));
    AcoesAreasTrabalho acoes(sessao);
    // From here on the registered name is used instead of the text of the route.
    if (!acoes.ClassePermitida(descritor->nome))
        throw EWeb(403,
                   fmt::format("Sem direito de acesso a {}",
                               NomeClasseParaUsuario(sessao.GetPersonalizacao().Modulos(), descritor->nome)));
    const auto dm = sessao.Servico<Instancias>().CriarDMNovo(descritor->nome);
    // The cast is to a reference, so an instance of another type throws std::bad_cast. The check
    // of the base class above is what selects the classes that reach it.
    auto pagina = dynamic_cast<TnDMPowerParamAreaTrabalho&>(*dm).PaginaArea(acoes);
    // The right to the class does not mean there is anything in it to open, so an area with no
    // items left is refused with the same message.
    if (pagina["menu"]["itens"].empty())
        throw EWeb(403,
                   fmt::format("Sem direito de acesso a {}",
                               NomeClasseParaUsuario(sessao.GetPersonalizacao().Modulos(), descritor->nome)));
    return RespostaWeb::Json(std::move(pagina));
}

// These objects register their routes when they are constructed at program start. Login is the
// only one here with the extra true, and the only handler that does not ask the context for a
// session.
const RegistrarRota rotaLogin{{"POST", "/api/login", &Login, true}};
const RegistrarRota rotaLogout{{"POST", "/api/logout", &Logout}};
const RegistrarRota rotaSessao{{"GET", "/api/session", &LerSessao}};
const RegistrarRota rotaSelecao{{"PUT", "/api/selection", &AlterarSelecao}};
const RegistrarRota rotaEstabelecimentos{{"GET", "/api/selection/establishments", &LerEstabelecimentos}};
const RegistrarRota rotaGlobais{{"GET", "/api/globals", &LerGlobais}};
const RegistrarRota rotaAlterarGlobais{{"PUT", "/api/globals", &AlterarGlobais}};
const RegistrarRota rotaMenu{{"GET", "/api/menu", &LerMenu}};
const RegistrarRota rotaAreaTrabalho{{"GET", "/api/workareas/{classe}", &LerAreaTrabalho}};
const RegistrarRota rotaAcaoMenu{{"POST", "/api/menu/actions/{acao}", &ExecutarAcaoFormulario}};

} // namespace
} // namespace fw::web
