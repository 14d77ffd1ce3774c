#pragma once
// Machine translation through the provider the installation configures. Every translator screen goes
// through ITradutorAutomatico: lines in, as many lines out, in the same order.
//
// The HTTP back end is configured in section `Tradutor` of vorn.ini (Url, TimeoutSegundos) and
// segredos.ini (Token, sent as a bearer credential, never logged nor written to failure files). It posts
//   {"origem": "pt", "destino": "en", "linhas": ["Ativo", "Caixa"]}
// to the Url and expects
//   {"linhas": ["Assets", "Cash"]}
// with one line per line sent.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnConfig;

inline constexpr std::string_view kSecaoTradutor = "Tradutor";

class ITradutorAutomatico {
public:
    virtual ~ITradutorAutomatico() = default;
    // As many lines as `linhas`, in order. Raises ENError (with a text that names no provider) when the
    // service fails, answers something unreadable or a different number of lines.
    virtual std::vector<std::string> Traduzir(const std::vector<std::string>& linhas, std::string_view origem,
                                              std::string_view destino) = 0;
};

// Whether the installation names a translation service.
bool TradutorConfigurado(const TnConfig& config);

// The configured provider. Raises ENError with kMensagemTradutorNaoConfigurado when there is none.
std::unique_ptr<ITradutorAutomatico> CriarTradutorAutomatico(const TnConfig& config);

inline constexpr std::string_view kMensagemTradutorNaoConfigurado =
    "Nenhum serviço de tradução está configurado nesta instalação (seção Tradutor); nada foi traduzido.";

// The languages a translation may name, "Caption=code;..." (a panel's value list); position 46 is
// Portuguese.
inline constexpr std::string_view kIdiomasTradutor =
    "Afrikaans=af;Albanês=sq;Árabe=ar;Azerbaijano=az;Basco=eu;Bengali=bn;Bielorrussa=be;Búlgaro=bg;"
    "Catalão=ca;Chinês Simplificado=zh-CN;Tradicional Chinesa=zh-TW;Croata=hr;Tcheco=cs;Dinamarquês=da;"
    "Holandês=nl;Inglês=en;Esperanto=eo;Estoniano=et;Filipino=tl;Finlandês=fi;Francês=fr;Galego=gl;"
    "Georgiano=ka;Alemão=de;Grego=el;Gujarati=gu;Crioulo Haitiano=ht;Hebraico=iw;Hindi=hi;Húngaro=hu;"
    "Islandês=is;Indonésio=id;Irlandês=ga;Italiano=it;Japonês=ja;Kannada=kn;Coreano=ko;Latim=la;Letão=lv;"
    "Lituano=lt;Macedónio=mk;Malaio=ms;Maltês=mt;Norueguês=no;Persa=fa;Polonês=pl;Português=pt;Romeno=ro;"
    "Russo=ru;Sérvio=sr;Eslovaco=sk;Esloveno=sl;Espanhol=es;Swahili=sw;Sueco=sv;Tâmil=ta;Telugu=te;Thai=th;"
    "Turco=tr;Ucraniano=uk;Urdu=ur;Vietnamita=vi;Galês=cy;Ídich=yi";

// Whether `codigo` (blanks around it ignored) is one of kIdiomasTradutor's codes.
bool EhIdiomaTradutor(std::string_view codigo);

// A text as one line: line breaks and tabs become blanks.
std::string LinhaParaTraducao(std::string_view texto);

} // namespace fw
